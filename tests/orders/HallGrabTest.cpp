// A hall row's button by the row's state, the grab flow with its counter, dialling, and the row
// tap into the in-service screen.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>

#include "api/AppManager.h"
#include "app/Screens.h"
#include "orders/OrderHallCell.h"
#include "orders/OrderModel.h"
#include "orders/StartViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "tests/orders/HallWorld.h"

using orders_test::HallWorld;
using platform::Json;
using testing::ElementsAre;

namespace {

// One hall-row scenario: the grab status, store_time and after_single the server sends, and
// whether the order is already in the hall's grabbed list. It also holds the button state, title
// and enabled flag the row should show, and what a tap on the button must do.
struct RowCase {
    const char* what;
    int grabStatus;
    int storeTime;
    int afterSingle;
    bool grabbedHere;
    unsigned long state;
    const char* title;
    bool enabled;
    enum Tap { GrabAlert, Dial, Nothing } tap;
};

Json rowOrder(const RowCase& c, const std::string& id) {
    // The second argument 300 is passed to HallWorld::order; the status comes from the case.
    Json item = HallWorld::order(id, 300, c.grabStatus);
    item["store_time"] = c.storeTime;
    item["after_single"] = c.afterSingle;
    item["user_phone"] = "028-8765";
    return item;
}

std::string grabTimes() {
    // A missing key reads as "(none)", so a counter that was never stored fails the comparisons
    // visibly.
    return platform::UserDefaults::standardUserDefaults()->stringForKey("grabTimes").value_or("(none)");
}

}  // namespace

TEST(HallGrab, EachRowStateHasItsTitleAndItsTap) {
    const RowCase cases[] = {
        {"not grabbed by anyone", 0, 0, 0, false, 0, "接单", true, RowCase::GrabAlert},
        {"open for grabbing", 1, 0, 0, false, 0, "接单", true, RowCase::GrabAlert},
        {"grabbed here, waiting", 1, 0, 0, true, 1, "等待分配", false, RowCase::Nothing},
        {"dispatched, not at the shop yet", 3, 1, 0, false, 3, "派单成功，请联系商家取餐", true, RowCase::Dial},
        {"dispatched with an add-on before the shop", 3, 1, 1, false, 3, "派单成功，请联系商家取餐", true, RowCase::Dial},
        {"add-on after the shop", 3, 5, 1, false, 4, "商家追单，请确认是否同意", true, RowCase::Nothing},
        {"delivering", 3, 5, 0, false, 5, "订单配送中", true, RowCase::Nothing},
        {"dispatched when grabbed here too", 3, 2, 0, true, 5, "订单配送中", true, RowCase::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh world, so grabbed ids and alerts never carry over from one case
        // to the next.
        HallWorld w;
        // The id is added before the hall is opened, so the row is built already seeing the order
        // as grabbed here.
        if (c.grabbedHere) w.hall()->GrabSingleArray.push_back("41");
        w.openHallWith(Json::array({rowOrder(c, "41")}));
        w.waitOutToasts();
        auto cell = w.row(0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->btnState(), c.state);
        EXPECT_EQ(cell->OrderReceivingBtn->currentTitle(), c.title);
        EXPECT_EQ(cell->OrderReceivingBtn->isEnabled(), c.enabled);
        // The button is selected exactly when the state is 3 or more. For example, "delivering"
        // gives state 5 and is selected, while "open for grabbing" gives state 0 and is not.
        EXPECT_EQ(cell->OrderReceivingBtn->isSelected(), c.state >= 3);
        if (!c.enabled) {
            EXPECT_EQ(cell->OrderReceivingBtn->currentBackgroundImage().name(), "task_btn_grey.png");
            continue;  // a disabled button takes no tap
        }
        // requestedURLs belongs to the shared application, so the check compares with the count
        // taken just before the tap instead of with zero.
        const auto opened = platform::Application::sharedApplication()->requestedURLs().size();
        ASSERT_TRUE(w.ui.tap(cell->OrderReceivingBtn));
        const auto alert = std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
        const auto& urls = platform::Application::sharedApplication()->requestedURLs();
        switch (c.tap) {
            case RowCase::GrabAlert:
                ASSERT_TRUE(alert);
                EXPECT_EQ(alert->title(), "请确认是否接单？");
                EXPECT_EQ(alert->message(), "抢单后如不能完成任务，将影响您以后接单的成功率，严重者将被禁止接单，甚至封号！");
                EXPECT_THAT(alert->buttonTitles(), ElementsAre("取消", "确定"));
                // The hall records the row's order as soon as the confirmation shows, before the
                // alert is answered.
                EXPECT_EQ(w.hall()->startOrderId, "41");
                break;
            case RowCase::Dial:
                EXPECT_FALSE(alert);
                ASSERT_EQ(urls.size(), opened + 1);
                EXPECT_EQ(urls.back(), "tel://28") << "the merchant's number as the model keeps it";
                break;
            case RowCase::Nothing:
                EXPECT_FALSE(alert);
                EXPECT_EQ(urls.size(), opened);
                EXPECT_EQ(w.ui.visibleScreen(), w.hall());
                break;
        }
    }
}

// States 2 and 9 match no case in the row table. The refreshed cell keeps the delivering title it
// showed for the previous list, while btnState reports the raw status.
TEST(HallGrab, OtherGrabStatesKeepTheLookOfTheReusedCellAndTheirTapDoesNothing) {
    HallWorld w;
    Json delivering = HallWorld::order("1", 300, 3);
    delivering["store_time"] = 5;
    w.openHallWith(Json::array({delivering}));
    ASSERT_EQ(w.row(0)->OrderReceivingBtn->currentTitle(), "订单配送中");

    for (int odd : {2, 9}) {
        SCOPED_TRACE(odd);
        // Each round replaces the list through a pull-down and a position upload answered 20014,
        // which sends a new page "0".
        w.ui.pullHeader(w.table());
        w.uploadPosition(20014);
        w.answer(HallWorld::kHallList, HallWorld::listReply(Json::array({HallWorld::order("2", 300, odd)})));
        w.waitOutToasts();
        auto cell = w.row(0);
        EXPECT_EQ(cell->btnState(), static_cast<unsigned long>(odd));
        EXPECT_EQ(cell->OrderReceivingBtn->currentTitle(), "订单配送中");
        ASSERT_TRUE(w.ui.tap(cell->OrderReceivingBtn));
        EXPECT_FALSE(w.ui.visibleAlert());
        EXPECT_EQ(w.ui.visibleScreen(), w.hall());
        // Lets this round's toasts and animations finish before the next pull.
        w.app.advance(1.5);
    }
}

TEST(HallGrab, GrabbingWithTheCounterAndTheWaitingRowThatFollows) {
    HallWorld w;
    w.openHallWith(Json::array({HallWorld::order("41", 300), HallWorld::order("42", 800)}));
    // After the hall has opened and settled, the stored counter reads "3".
    w.app.advance(1.5);
    EXPECT_EQ(grabTimes(), "3");

    // Cancelled: the counter is left at "1", nothing is sent.
    ASSERT_TRUE(w.ui.tap(w.row(0)->OrderReceivingBtn));
    // The tap alone moves the stored counter from "3" to "1", while the app manager still reports
    // "3".
    EXPECT_EQ(grabTimes(), "1");
    EXPECT_EQ(w.app.appManager().grabTimes(), "3");
    ASSERT_TRUE(w.ui.answerAlert("取消"));
    EXPECT_EQ(grabTimes(), "1");
    EXPECT_TRUE(w.app.requestsTo(HallWorld::kGrab).empty());

    // Refused by the server: one less than before the tap, and the row keeps "接单".
    ASSERT_TRUE(w.ui.tap(w.row(1)->OrderReceivingBtn));
    // Confirming takes the stored counter from "1" to "0", and the grab request is sent with order
    // 42.
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    EXPECT_EQ(grabTimes(), "0");
    auto grab = w.app.requestsTo(HallWorld::kGrab);
    ASSERT_EQ(grab.size(), 1u);
    EXPECT_EQ(grab[0].field("order_id"), "42");
    EXPECT_EQ(grab[0].field("user_id"), "7");
    // A missing distance parses as 0 and fails. Any value from 800 to 801 passes the bound below.
    const double metres = std::stod(grab[0].field("distance").value_or("0"));
    EXPECT_NEAR(metres, 800.5, 0.5) << "the distance keeps its fraction: " << *grab[0].field("distance");
    EXPECT_THAT(w.app.busyTexts(), ElementsAre("正在抢单"));
    // Code 30005 leaves the grabbed list empty and asks for no new page; the request count stays
    // at the single opening request.
    w.answer(HallWorld::kGrab, {{"code", 30005}, {"msg", "订单已被抢"}});
    EXPECT_TRUE(w.hall()->GrabSingleArray.empty());
    EXPECT_EQ(w.app.requestsTo(HallWorld::kHallList).size(), 1u);
    EXPECT_EQ(w.row(1)->OrderReceivingBtn->currentTitle(), "接单");
    w.app.advance(1.5);

    // Grabbed (30007): the order joins the grabbed ones, the rows go at once and page "0" comes
    // back with the order waiting for allocation.
    ASSERT_TRUE(w.ui.tap(w.row(0)->OrderReceivingBtn));
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    EXPECT_EQ(grabTimes(), "-1") << "the counter may go below 0";
    // Code 30007 adds 41 to the grabbed list, empties the table before any reply, and sends a
    // second list request for page "0".
    w.answer(HallWorld::kGrab, {{"code", 30007}, {"msg", "抢单成功"}});
    EXPECT_THAT(w.hall()->GrabSingleArray, ElementsAre("41"));
    EXPECT_EQ(w.table()->numberOfRowsInSection(0), 0);
    auto lists = w.app.requestsTo(HallWorld::kHallList);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists.back().field("page"), "0");
    w.app.advance(1.5);
    // The reloaded page shows 41 with status 1, and the row turns into a disabled waiting button.
    w.answer(HallWorld::kHallList, HallWorld::listReply(Json::array({HallWorld::order("41", 300, 1)})));
    auto cell = w.row(0);
    EXPECT_EQ(cell->OrderReceivingBtn->currentTitle(), "等待分配");
    EXPECT_FALSE(cell->OrderReceivingBtn->isEnabled());
    EXPECT_TRUE(w.toasts().empty()) << "the reload after a grab claims nothing";
}

TEST(HallGrab, WithoutALocationServiceAGrabOnlyRemembersTheOrder) {
    HallWorld w;
    w.openHallWith(Json::array({HallWorld::order("41")}));
    w.waitOutToasts();
    // With no location service, the success reply still records the order, but no refresh follows
    // and the row stays on the table. The reply's code is also sent as the string "30007" here,
    // not a number.
    w.app.appManager().setLocService(nullptr);
    ASSERT_TRUE(w.ui.tap(w.row(0)->OrderReceivingBtn));
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    w.answer(HallWorld::kGrab, {{"code", "30007"}});
    EXPECT_THAT(w.hall()->GrabSingleArray, ElementsAre("41"));
    EXPECT_EQ(w.app.requestsTo(HallWorld::kHallList).size(), 1u);
    EXPECT_EQ(w.table()->numberOfRowsInSection(0), 1);
}

TEST(HallGrab, AButtonActsOnTheOrderItsRowWasMadeFor) {
    HallWorld w;
    w.openHallWith(Json::array({HallWorld::order("41"), HallWorld::order("42")}));
    // The callback is tied to the order its row was made for, not to a row index.
    auto madeForFirstList = w.row(0)->btnCallBack;

    // The list comes back in another order: 41 is now row 1, and row 0 holds 42.
    w.ui.pullHeader(w.table());
    w.uploadPosition(20014);
    w.answer(HallWorld::kHallList, HallWorld::listReply(Json::array({HallWorld::order("42"), HallWorld::order("41")})));
    w.waitOutToasts();
    // A callback of the earlier list: its order has left the list, so it does nothing (it never
    // grabs whatever order row 0 holds now).
    madeForFirstList(HallButtonGrab);
    EXPECT_FALSE(w.ui.visibleAlert());

    auto madeFor41 = w.row(1)->btnCallBack;
    // The callback taken from row 1 after the reload acts on 41 and opens the grab confirmation.
    madeFor41(HallButtonGrab);
    ASSERT_TRUE(w.ui.visibleAlert());
    EXPECT_EQ(w.hall()->startOrderId, "41");
    ASSERT_TRUE(w.ui.answerAlert("取消"));

    // The position of the next refresh empties the list before the new page comes.
    w.ui.pullHeader(w.table());
    // Uploading the position empties the rows before the next page arrives, so the callback's
    // order is gone and calling it again does nothing.
    w.uploadPosition(20014);
    EXPECT_EQ(w.table()->numberOfRowsInSection(0), 0);
    madeFor41(HallButtonGrab);
    EXPECT_FALSE(w.ui.visibleAlert());
}

TEST(HallGrab, DiallingKeepsOnlyWhatADiallerTakes) {
    struct Case {
        Json phone;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"13800000000", "tel://13800000000"},
        {nullptr, std::nullopt},
        {"", "tel://0"},  // an empty number is kept as the number 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone.dump());
        HallWorld w;
        Json item = HallWorld::order("5", 300, 3);
        // Status 3 with store_time 1 is the dispatched state, whose button dials.
        item["store_time"] = 1;
        item["user_phone"] = c.phone;
        w.openHallWith(Json::array({item}));
        w.waitOutToasts();
        const auto before = platform::Application::sharedApplication()->requestedURLs().size();
        ASSERT_TRUE(w.ui.tap(w.row(0)->OrderReceivingBtn));
        const auto& urls = platform::Application::sharedApplication()->requestedURLs();
        if (c.url) {
            ASSERT_EQ(urls.size(), before + 1);
            EXPECT_EQ(urls.back(), *c.url);
        } else {
            EXPECT_EQ(urls.size(), before) << "no number, no call";
        }
    }
}

// A finger anywhere on the row's card opens the order: on its labels and its white panel as on the
// grey margin around it (the drawer's tap must leave all of them to the table).
TEST(HallGrab, TappingARowAnywhereOnItsCardOpensItsInServiceScreen) {
    // Each place names a part of the cell and a point in it given as fractions of the part's size.
    // For example, {0.01, 0.5} is the left edge of the content view, halfway down.
    const struct {
        const char* where;
        std::function<std::shared_ptr<platform::View>(OrderHallCell&)> part;
        platform::Point at;  // in the part, as a fraction of its size
    } places[] = {
        {"the merchant's label", [](OrderHallCell& c) { return c.addressLabel; }, {0.3, 0.5}},
        {"the money label", [](OrderHallCell& c) { return c.moneyLabel; }, {0.3, 0.5}},
        {"the white panel", [](OrderHallCell& c) { return c.bgView; }, {0.9, 0.3}},
        {"the margin left of the panel", [](OrderHallCell& c) { return c.contentView(); }, {0.01, 0.5}},
    };
    for (const auto& place : places) {
        HallWorld w;
        w.openHallWith(Json::array({HallWorld::order("41"), HallWorld::order("42")}));
        w.waitOutToasts();
        auto cell = w.row(1);
        ASSERT_TRUE(cell);
        w.ui.layout();
        auto part = place.part(*cell);
        const auto size = part->bounds().size;
        // The point is converted to window coordinates (a nullptr target view), because tapAt
        // hit-tests from the window.
        auto hit = w.ui.tapAt(part->convertPointToView({size.width * place.at.x, size.height * place.at.y}, nullptr));
        // The hit must land inside the cell; a view on top of the cell that takes the touch fails
        // here.
        ASSERT_TRUE(hit && hit->isDescendantOfView(cell.get())) << place.where;
        w.app.advance(platform::kNavigationTransitionDuration);
        auto screen = w.ui.visibleScreenAs<InServiceViewController>();
        ASSERT_TRUE(screen) << place.where;
        // Row 1 was built from the second record, so every place must open order 42.
        EXPECT_EQ(screen->order_id(), "42") << place.where;
        EXPECT_EQ(w.hall()->startOrderId, "42") << place.where;
    }
}
