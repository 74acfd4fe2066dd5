// The screens of finished orders as a courier sees them, one reference picture per state that
// looks different: the history with rows and empty, the detail page with its subsidy, remark and
// customer variants, the customers' numbers with and without numbers, the complaint screen
// folded, with its help out, and while typing, and a hall row's shop on the map.
#include <gtest/gtest.h>

#include "orders/MyOrderViewController.h"
#include "orders/OrderComplaintVC.h"
#include "orders/OrderDetailViewController.h"
#include "orders/OrderPhoneViewController.h"
#include "orders/ShopMapViewController.h"
#include "platform/foundation/Device.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/NavigationController.h"
#include "tests/render/ReferenceImage.h"
#include "tests/support/AppHarness.h"
#include "util/SBManager.h"
#include "widgets/QueryBtn.h"

using platform::Json;
using testing_support::AppHarness;

namespace {

// An approved courier's hall with the replies scripted, the texts measured as the window draws them.
class OrderScene {
public:
    // These are the request paths whose replies the tests script with app.answer.
    static constexpr const char* kHistory = "/UserCenter/Index/listServerOrder";
    static constexpr const char* kViewOrder = "/Home/ServerOrder/viewOrder";

    // The measurer is installed before the app launches, so even the first screens lay their texts
    // out with it.
    OrderScene()
        : app({.approvedHall = true, .beforeLaunch = [](AppHarness&) { platform::TextLayout::installMeasurer(); }}) {}

    // Each key is set on the screen before it is pushed, so the values are in place when the
    // screen loads. The push is not animated and is followed by settle, so the screen is in place
    // on return.
    std::shared_ptr<platform::ViewController> push(const std::string& scene,
                                                   const std::vector<std::pair<std::string, Json>>& keys = {}) {
        auto screen = SBManager::sharedSBManager()->getVCWithVCIdentifier(scene, "Storyboard");
        for (const auto& [key, value] : keys) screen->setValueForKey(value, key);
        app.centerNav()->pushViewController(screen, false);
        app.settle();
        return screen;
    }
    // Pushes the detail page with the order's id, then answers its viewOrder request with code
    // 10000 and the order itself, then moves the clock by 1. The result is null if the pushed
    // screen is not an OrderDetailViewController, which is why callers assert it.
    std::shared_ptr<OrderDetailViewController> showOrder(const Json& order) {
        auto page = push(OrderDetailViewController::kSceneIdentifier, {{"orderID", order["order_id"]}});
        app.answer(kViewOrder, {{"code", 10000}, {"data", order}});
        app.advance(1);
        return std::dynamic_pointer_cast<OrderDetailViewController>(page);
    }

    ::testing::AssertionResult matches(const std::string& name) {
        // The glyph check comes before the pixel comparison, so a character the fonts lack is
        // reported as such and not as a pixel mismatch.
        app.settle();
        auto frame = renderer.renderScreen();
        if (renderer.stats().unknownGlyphs != 0)
            return ::testing::AssertionFailure() << name << ": " << renderer.stats().unknownGlyphs << " characters without a glyph";
        return render_test::matchesReference(*frame, name);
    }

    // This is the base order: no subsidies, a null remark and one customer's phone in goods. Each
    // test changes only the fields its picture is about.
    static Json order(const std::string& id) {
        return {{"order_id", id},
                {"pay_time", 1736821200},
                {"finish_time", 1736822700},
                {"shop_name", "川味小馆"},
                {"user_address", "成都市青羊区人民中路一段18号"},
                {"user_phone", "13908001001"},
                {"basics_price", "8.50"},
                {"server_price", "8.50"},
                {"subsidies", Json::array()},
                {"remarks", nullptr},
                {"goods", Json::array({{{"phone", "13551000001"}}})},
                {"address", "成都市青羊区东城根上街88号3栋2单元"}};
    }

    AppHarness app;
    platform::Renderer renderer;
};

}  // namespace

TEST(OrderScreens, HistoryWithRowsAndEmpty) {
    OrderScene scene;
    // The history is shown over the centre navigation controller. The clock then moves by the
    // modal transition time, so the presentation has ended before the list reply arrives.
    SBManager::sharedSBManager()->storyboardWithName("Storyboard", MyOrderViewController::kSceneIdentifier, true,
                                                     scene.app.centerNav());
    scene.app.advance(platform::kModalTransitionDuration);
    // Row 9002 has a null shop name and a numeric server_price where the base order has a string.
    // Row 9003 has another shop and a pay_time above 2147483647, which does not fit a signed
    // 32-bit integer.
    Json rows = Json::array({OrderScene::order("9001"), OrderScene::order("9002"), OrderScene::order("9003")});
    rows[1]["shop_name"] = nullptr;
    rows[1]["server_price"] = 12.5;
    rows[2]["shop_name"] = "锦里甜品屋";
    rows[2]["pay_time"] = 2200000000LL;
    scene.app.answer(OrderScene::kHistory, {{"code", 10000}, {"data", {{"lists", rows}}}});
    scene.app.advance(1);
    EXPECT_TRUE(scene.matches("history"));

    auto history = scene.app.ui.visibleScreenAs<MyOrderViewController>();
    ASSERT_TRUE(history);
    // Pulling the header asks for the list again. The reply is empty, which gives the empty state.
    scene.app.ui.pullHeader(history->tableView1);
    scene.app.answer(OrderScene::kHistory, {{"code", 10000}, {"data", {{"lists", Json::array()}}}});
    scene.app.advance(1);
    EXPECT_TRUE(scene.matches("history_empty"));
}

// An iPod lays the history out from under the bars: the first order right under them.
TEST(OrderScreens, HistoryOnAnIPod) {
    OrderScene scene;
    // The model is set before the storyboard screen is made, so its layout sees the iPod.
    platform::Device::current()->setModel("iPod touch");
    SBManager::sharedSBManager()->storyboardWithName("Storyboard", MyOrderViewController::kSceneIdentifier, true,
                                                     scene.app.centerNav());
    scene.app.advance(platform::kModalTransitionDuration);
    Json rows = Json::array({OrderScene::order("9001"), OrderScene::order("9002")});
    rows[1]["shop_name"] = "锦里甜品屋";
    scene.app.answer(OrderScene::kHistory, {{"code", 10000}, {"data", {{"lists", rows}}}});
    scene.app.advance(1);
    EXPECT_TRUE(scene.matches("history_ipod"));
}

TEST(OrderScreens, DetailWithSubsidiesRemarkAndOneCustomer) {
    OrderScene scene;
    Json order = OrderScene::order("9004");
    // One subsidy adds to the fee and one takes away from it.
    order["subsidies"] = Json::array({{{"title", "远距离补贴"}, {"price", "2.00"}}, {{"title", "扣除保证金"}, {"price", "-2.00"}}});
    order["remarks"] = "汤请单独装，到楼下打电话";
    auto page = scene.showOrder(order);
    ASSERT_TRUE(page);
    EXPECT_TRUE(scene.matches("detail_subsidies_remark"));
    // Scrolled to its end: the one customer's number and address, the address cut to 16 characters.
    page->scrollView->setContentOffset(page->scrollView->maximumContentOffset());
    EXPECT_TRUE(scene.matches("detail_subsidies_remark_end"));
}

TEST(OrderScreens, DetailWithSeveralCustomersAndNoRemark) {
    OrderScene scene;
    Json order = OrderScene::order("9003");
    order["basics_price"] = "6.50";
    order["subsidies"] = Json::array({{{"title", "多单补贴"}, {"price", "2.00"}}});
    // Three phones in goods give the several-customers layout.
    order["goods"] = Json::array({{{"phone", "13551000001"}}, {{"phone", "13551000004"}}, {{"phone", "13551000006"}}});
    scene.showOrder(order);
    EXPECT_TRUE(scene.matches("detail_customers"));
}

TEST(OrderScreens, CustomerNumbersAndTheirAbsence) {
    {
        OrderScene scene;
        scene.push(OrderPhoneViewController::kSceneIdentifier,
                   {{"orderPhone", Json::array({{{"phone", "13551000001"}}, {{"phone", "13551000004"}}})}});
        EXPECT_TRUE(scene.matches("phones"));
    }
    {
        OrderScene scene;
        scene.push(OrderPhoneViewController::kSceneIdentifier, {{"orderPhone", nullptr}});
        // The clock moves by ProgressHUD's fade time, so a HUD shown for the missing numbers has
        // finished fading.
        scene.app.advance(platform::ProgressHUD::kFadeDuration);
        EXPECT_TRUE(scene.matches("phones_missing"));
    }
}

TEST(OrderScreens, ComplaintFoldedHelpOutAndTyping) {
    OrderScene scene;
    auto screen = std::dynamic_pointer_cast<OrderComplaintVC>(scene.push(OrderComplaintVC::kSceneIdentifier));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(scene.matches("complaint"));

    // The first tap opens the help and the second folds it again, each followed by the pop time,
    // so the typing shot shows the form with its help folded.
    ASSERT_TRUE(scene.app.ui.tap(screen->qbtn));
    scene.app.advance(OrderComplaintVC::kPopDuration);
    EXPECT_TRUE(scene.matches("complaint_help"));
    ASSERT_TRUE(scene.app.ui.tap(screen->qbtn));
    scene.app.advance(OrderComplaintVC::kPopDuration);

    // Rows 0 and 3 of section 0 are selected before typing begins.
    for (long row : {0, 3}) scene.app.ui.selectRow(screen->tableView, platform::IndexPath::forRow(row, 0));
    ASSERT_TRUE(scene.app.ui.tap(screen->textView));
    ASSERT_TRUE(scene.app.ui.type(screen->textView, "等了二十分钟还没出餐"));
    // The form moves once the text view is tapped. Waiting out kFormMoveDuration puts it at its
    // final place in the shot.
    scene.app.advance(OrderComplaintVC::kFormMoveDuration);
    EXPECT_TRUE(scene.matches("complaint_typing"));
}

TEST(OrderScreens, AShopOnTheMap) {
    OrderScene scene;
    scene.push(ShopMapViewController::kSceneIdentifier,
               {{"shopName", "川味小馆"}, {"shopLat", "30.672000"}, {"shopLoc", 104.061}});
    scene.app.advance(1);
    ASSERT_TRUE(scene.app.ui.visibleScreenAs<ShopMapViewController>());
    EXPECT_TRUE(scene.matches("shop_map"));
}
