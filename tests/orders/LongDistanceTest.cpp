// The far-away list: reached from the hall's banner, refreshed after a fresh position fix, its
// rows nearest first.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "orders/LongDistanceOrderCell.h"
#include "orders/OrderForLongDistanceVC.h"
#include "orders/OrderModel.h"
#include "orders/StartViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/orders/HallWorld.h"
#include "widgets/QueryBtn.h"

using orders_test::HallWorld;
using platform::Json;
using testing::ElementsAre;

namespace {

// Opens the hall with an empty list, taps the hall's qBtn and waits out the push, leaving the
// far-away screen visible with the position upload of its fresh fix still pending.
struct FarWorld : HallWorld {
    std::shared_ptr<OrderForLongDistanceVC> screen;
    FarWorld() {
        openHallWith(Json::array());
        app.advance(1.5);
        ui.tap(hall()->qBtn);
        app.advance(platform::kNavigationTransitionDuration);
        screen = ui.visibleScreenAs<OrderForLongDistanceVC>();
    }
    std::vector<std::string> distances() {
        std::vector<std::string> texts;
        // Each row's cell is fetched through cell(), which scrolls it into view, so rows past the
        // visible area can be read too.
        for (long i = 0; i < screen->orderList->numberOfRowsInSection(0); ++i) texts.push_back(cell(i)->distanceLabel->text());
        return texts;
    }
    std::shared_ptr<LongDistanceOrderCell> cell(long row) {
        return std::dynamic_pointer_cast<LongDistanceOrderCell>(
            ui.cell(screen->orderList, platform::IndexPath::forRow(row, 0)));
    }
    // The list request goes out only after the upload is answered, so the upload has to be
    // answered first.
    void refreshWith(const Json& reply) {
        uploadPosition(20014);
        answer(HallWorld::kFarList, reply);
    }
};

}  // namespace

TEST(FarAwayList, ShowsTheOrdersNearestFirstAfterAFreshFix) {
    FarWorld w;
    ASSERT_TRUE(w.screen);
    EXPECT_EQ(w.screen->title(), "其他地方的订单");
    EXPECT_THAT(w.app.busyTexts(), ElementsAre("正在更新列表"));
    // Two location starts: the hall's, and the fresh one the far-away screen makes on opening.
    EXPECT_EQ(w.app.location->startCount(), 2);

    w.uploadPosition(20014);
    auto asked = w.app.requestsTo(HallWorld::kFarList);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].url, std::string(testing_support::AppHarness::kMainBase) + HallWorld::kFarList);
    EXPECT_EQ(asked[0].field("page"), "0");
    EXPECT_EQ(asked[0].field("user_id"), "7");
    EXPECT_THAT(w.app.busyTexts(), ElementsAre("正在更新列表")) << "the overlay stays until the list comes";

    // The orders are sent at 2500, 800 and 1200 m and come back sorted 800, 1200, 2500. Under a
    // kilometre the distance shows in metres; from 1200 up it shows in kilometres with two
    // decimals, so 1200 → 1.20 and 2500 → 2.50.
    Json withRemarks = HallWorld::order("b", 800);
    withRemarks["remarks"] = "后门进";
    w.answer(HallWorld::kFarList,
             HallWorld::listReply(Json::array({HallWorld::order("a", 2500), withRemarks, HallWorld::order("c", 1200)})));
    EXPECT_TRUE(w.app.busyTexts().empty());
    EXPECT_THAT(w.toasts(), ElementsAre("更新列表成功"));
    ASSERT_EQ(w.screen->orderList->numberOfRowsInSection(0), 3);
    auto texts = w.distances();
    EXPECT_EQ(texts[0], "距你800米");
    EXPECT_EQ(texts[1], "距你1.20公里");
    EXPECT_EQ(texts[2], "距你2.50公里");
    EXPECT_TRUE(w.screen->hintLabel->isHidden());

    auto nearest = w.cell(0);
    EXPECT_EQ(nearest->merchantLabel->text(), "商家 店b");
    EXPECT_EQ(nearest->addressLabel->text(), "商家地址 地址b");
    EXPECT_EQ(nearest->addressLabel->lineBreakMode(), platform::LineBreakMode::CharWrapping);
    EXPECT_EQ(nearest->moneyLabel->text(), "2 单收入 6.5元");
    EXPECT_FALSE(nearest->hintLabel->isHidden());
    EXPECT_FALSE(nearest->SeparatorLine->isHidden());
    EXPECT_EQ(nearest->hintLabel->text(), " 备注 后门进");
    // A row with remarks shows its hint label and separator and is 172 high; a row without them
    // hides both and is 132.
    EXPECT_EQ(w.screen->orderList->rectForRowAtIndexPath(platform::IndexPath::forRow(0, 0)).height(), 172);
    EXPECT_TRUE(w.cell(1)->hintLabel->isHidden());
    EXPECT_TRUE(w.cell(1)->SeparatorLine->isHidden());
    EXPECT_EQ(w.screen->orderList->rectForRowAtIndexPath(platform::IndexPath::forRow(1, 0)).height(), 132);
    EXPECT_TRUE(w.screen->orderHasRemarks(platform::IndexPath::forRow(0, 0)));
    // An index past the end of the list reports no remarks.
    EXPECT_FALSE(w.screen->orderHasRemarks(platform::IndexPath::forRow(5, 0)));

    // Rows cannot be chosen.
    w.ui.selectRow(w.screen->orderList, platform::IndexPath::forRow(0, 0));
    // Even after the push transition's time, the far-away screen is still the visible one.
    w.app.advance(1.0);
    EXPECT_EQ(w.ui.visibleScreen(), w.screen);
}

// A value the server leaves out or sends as null shows as nothing, never "(null)" or "<null>".
TEST(FarAwayList, MissingValuesShowNothing) {
    FarWorld w;
    Json missing = HallWorld::order("a", 900);
    // One record lacks the keys and the other has them as null; both must leave only the fixed
    // label prefixes and suffixes.
    for (const char* key : {"shop_name", "user_address", "order_total", "server_price"}) missing.erase(key);
    Json nulls = HallWorld::order("b", 1900);
    for (const char* key : {"shop_name", "user_address", "order_total", "server_price"}) nulls[key] = nullptr;
    w.refreshWith(HallWorld::listReply(Json::array({missing, nulls})));
    ASSERT_EQ(w.screen->orderList->numberOfRowsInSection(0), 2);
    for (long row : {0L, 1L}) {
        SCOPED_TRACE(row);
        auto cell = w.cell(row);
        EXPECT_EQ(cell->merchantLabel->text(), "商家 ");
        EXPECT_EQ(cell->addressLabel->text(), "商家地址 ");
        EXPECT_EQ(cell->moneyLabel->text(), " 单收入 元");
    }
}

TEST(FarAwayList, RepliesAndFailures) {
    FarWorld w;
    w.refreshWith(HallWorld::listReply(Json::array({HallWorld::order("a", 900)})));
    ASSERT_EQ(w.screen->orderList->numberOfRowsInSection(0), 1);
    w.waitOutToasts();

    struct Step {
        const char* what;
        std::function<void()> run;
        const char* toast;
        long rows;
    };
    // Each step's label says what it checks. A failed list request shows the same position-failure
    // toast as upload code 20015. A code sent as the text "10000" still counts as success and
    // replaces the rows, while 10001 empties the list.
    const Step steps[] = {
        {"unknown code keeps the rows", [&] { w.refreshWith({{"code", 40000}}); }, "网络发生错误，请重试", 1},
        {"failed list request keeps the rows",
         [&] {
             w.uploadPosition(20014);
             w.fail(HallWorld::kFarList);
         },
         "获取位置失败，请重试", 1},
        {"position not uploaded", [&] { w.uploadPosition(20015); }, "获取位置失败，请重试", 1},
        {"10000 as text", [&] { w.refreshWith({{"code", "10000"}, {"data", {{"lists", Json::array({HallWorld::order("x"), HallWorld::order("y")})}}}}); },
         "更新列表成功", 2},
        {"10001 empties the list", [&] { w.refreshWith({{"code", 10001}, {"msg", "暂无订单"}}); }, "更新列表成功", 0},
    };
    // Every step starts by tapping the refresh button, then checks the single toast, the row
    // count, the hint label (shown only when the list is empty) and that the overlay has gone. The
    // 2.5 s wait clears the toast before the next step.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The refresh button is found by its image name; back() takes the last one of them in the
        // view tree.
        w.ui.tap(w.ui.findAll([](const platform::View& v) {
            auto b = dynamic_cast<const platform::Button*>(&v);
            return b && b->currentImage().name() == "task_btn_renovate.png";
        }).back());
        step.run();
        EXPECT_THAT(w.toasts(), ElementsAre(step.toast));
        EXPECT_EQ(w.screen->orderList->numberOfRowsInSection(0), step.rows);
        EXPECT_EQ(w.screen->hintLabel->isHidden(), step.rows > 0);
        EXPECT_TRUE(w.app.busyTexts().empty());
        w.app.advance(2.5);
    }
}

TEST(FarAwayList, ALateReplyForAListThatIsGoneIsDropped) {
    FarWorld w;
    w.uploadPosition(20014);
    // A new order comes in while the list is asked for; its alert leads back to the hall.
    w.app.push->deliver({{"type", "publish"}, {"title", "新订单"}, {"content", "附近有新订单"}});
    // The push has to be settled before its alert can be answered.
    w.app.settle();
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_EQ(w.ui.visibleScreen(), w.hall());
    std::weak_ptr<OrderForLongDistanceVC> gone = w.screen;
    // Dropping the test's own reference lets the weak pointer show whether the app still holds the
    // popped screen.
    w.screen.reset();
    EXPECT_TRUE(gone.expired()) << "a popped list is released";
    // The pending list request is answered after its screen is gone; no success toast may follow.
    w.answer(HallWorld::kFarList, HallWorld::listReply(Json::array({HallWorld::order("a")})));
    EXPECT_THAT(w.toasts(), testing::Not(testing::Contains("更新列表成功")));
}

TEST(FarAwayList, TheBackButtonReturnsToTheHall) {
    FarWorld w;
    w.refreshWith(HallWorld::listReply(Json::array()));
    w.waitOutToasts();
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_EQ(w.ui.visibleScreen(), w.hall());
}
