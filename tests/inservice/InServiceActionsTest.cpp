// What the courier does on the in-service screen: grab, confirm the arrival and the delivery (each
// sent after a fresh position fix), answer an add-on order, and open the phone list, the complaint
// screen, the help page and the detail page.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "app/Screens.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "tests/support/InServiceWorld.h"

using testing_support::InServiceWorld;
using platform::Json;
using testing::ElementsAre;
using State = InServiceWorld::State;
using VC = InServiceViewController;
using Strings = std::vector<std::string>;

namespace {

// The arrival test expects this point's six-decimal forms as store_lat and store_lng.
constexpr platform::Coordinate kAtTheShop{30.676301, 104.060012};

// Null when no alert is visible or the visible one is not an AlertView.
std::shared_ptr<platform::AlertView> visibleAlert(InServiceWorld& w) {
    return std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
}

// Absent fields read as "(none)", so a missing field fails the comparison with a readable value.
std::string field(const testing_support::ScriptedHttpClient::Request& r, const std::string& name) {
    return r.field(name).value_or("(none)");
}

}  // namespace

TEST(InServiceGrab, GrabsWithTheDistanceToTheShopAndWaitsForTheAllocation) {
    InServiceWorld w;
    auto screen = w.open();
    // Called before any order has loaded, the grab sends nothing.
    screen->submitOrder();
    EXPECT_EQ(w.sent(InServiceWorld::kGrab), 0u) << "no grab before the order has loaded";

    w.load(InServiceWorld::order(State::NotGrabbed));
    ASSERT_TRUE(w.ui.tapTag(VC::kGrabButtonTag));
    auto grabs = w.app.requestsTo(InServiceWorld::kGrab);
    ASSERT_EQ(grabs.size(), 1u);
    EXPECT_EQ(field(grabs[0], "order_id"), "41");
    EXPECT_EQ(field(grabs[0], "user_id"), "7");
    // The distance is checked within ±5 of 700 and printed on failure.
    EXPECT_NEAR(std::stod(field(grabs[0], "distance")), 700, 5) << field(grabs[0], "distance");
    // Length minus the position of the dot is 7: the dot plus six digits.
    EXPECT_EQ(field(grabs[0], "distance").size() - field(grabs[0], "distance").find('.'), 7u) << "six decimals";

    // Refused: the server's words, the grab button stays.
    w.answer(InServiceWorld::kGrab, {{"code", 30005}, {"msg", "抢单已结束"}});
    EXPECT_THAT(w.toasts(), testing::Contains("抢单已结束"));
    EXPECT_THAT(w.shownActions(), ElementsAre(VC::kGrabButtonTag));
    // Waits out the refusal's toasts, so the next check sees only the toasts of the next grab.
    w.waitOutToasts();

    // Failed on the way: the request layer says so, the screen adds no empty toast.
    ASSERT_TRUE(w.ui.tapTag(VC::kGrabButtonTag));
    w.fail(InServiceWorld::kGrab);
    // The only toast is "抢单失败"; no second, empty toast joins it.
    EXPECT_EQ(w.toasts(), Strings{"抢单失败"});
    w.waitOutToasts();

    ASSERT_TRUE(w.ui.tapTag(VC::kGrabButtonTag));
    // Code 30007 counts as success. The screen shows its own "抢单成功" instead of the server's
    // message and swaps the grab button for the waiting view.
    w.answer(InServiceWorld::kGrab, {{"code", 30007}, {"msg", "已抢单，分配中"}});
    EXPECT_EQ(w.toasts(), Strings{"抢单成功"});
    EXPECT_THAT(w.shownActions(), ElementsAre(VC::kWaitingViewTag));
    EXPECT_FALSE(w.pending(InServiceWorld::kViewOrder)) << "the screen waits for the next load";
}

TEST(InServiceConfirm, ArrivalGoesOutAfterTheConfirmationAndTheFixItAskedFor) {
    InServiceWorld w;
    auto screen = w.open();
    Json order = InServiceWorld::order(State::ToShop);
    order["goods"].push_back({{"phone", "2"}});  // no route, so no fix of the map's own
    w.load(order);
    // Baseline of location-service starts, to count the starts that the confirmation triggers.
    const int starts = w.app.location->startCount();

    ASSERT_TRUE(w.ui.tapTag(VC::kArriveButtonTag));
    auto alert = visibleAlert(w);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "确认到店");
    EXPECT_EQ(alert->message(), "请确认是否到店！发现违规操作一次警告，二次封号！");
    EXPECT_THAT(alert->buttonTitles(), ElementsAre("取消", "确定"));
    EXPECT_EQ(w.app.location->startCount(), starts) << "no fix before the confirmation";
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    // Confirming starts exactly one fix.
    EXPECT_EQ(w.app.location->startCount(), starts + 1);

    const auto uploads = w.sent(InServiceWorld::kLocation);
    w.deliverFix(kAtTheShop);
    // The fix is stored in the session as six-decimal text.
    EXPECT_EQ(w.app.session().currentLatitude(), "30.676301");
    EXPECT_EQ(w.app.session().currentLongitude(), "104.060012");
    EXPECT_EQ(w.sent(InServiceWorld::kLocation), uploads + 1) << "the position is posted";
    auto arrivals = w.app.requestsTo(InServiceWorld::kArrive);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(field(arrivals[0], "order_id"), "41");
    EXPECT_EQ(field(arrivals[0], "store_lat"), "30.676301");
    EXPECT_EQ(field(arrivals[0], "store_lng"), "104.060012");
    // No service is left running after the first fix.
    EXPECT_FALSE(w.app.location->runningServices().size()) << "the first fix stops the service";

    // A second fix, from whatever asks for one next, sends nothing more.
    screen->locBtn();
    w.deliverFix(kAtTheShop);
    EXPECT_EQ(w.sent(InServiceWorld::kArrive), 1u);

    // Code 30021 shows the server's message and makes the screen load the order again.
    w.answer(InServiceWorld::kArrive, {{"code", 30021}, {"msg", "到店标记成功"}});
    EXPECT_EQ(w.toasts(), Strings{"到店标记成功"});
    ASSERT_TRUE(w.pending(InServiceWorld::kViewOrder)) << "the order is loaded again";
    w.load(InServiceWorld::order(State::Delivering));
    EXPECT_THAT(w.shownActions(), ElementsAre(VC::kDeliverButtonTag, VC::kContactsViewTag));
}

TEST(InServiceConfirm, ARefusedArrivalSaysWhyAndKeepsTheScreen) {
    InServiceWorld w;
    w.open();
    w.load(InServiceWorld::order(State::ToShop));
    // The map's own fix arrives first, before the arrival is confirmed.
    w.deliverFix(InServiceWorld::kCourier);  // the map's own fix
    ASSERT_TRUE(w.ui.tapTag(VC::kArriveButtonTag));
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    w.deliverFix(kAtTheShop);
    // Code 30019 shows the server's message, and the screen neither reloads nor drops the arrive
    // button.
    w.answer(InServiceWorld::kArrive, {{"code", 30019}, {"msg", "订单尚未分配"}});
    EXPECT_THAT(w.toasts(), testing::Contains("订单尚未分配"));
    EXPECT_FALSE(w.pending(InServiceWorld::kViewOrder));
    EXPECT_THAT(w.shownActions(), ElementsAre(VC::kArriveButtonTag, VC::kContactsViewTag));
}

// A delivery never goes out without its confirmation: a fix that failed spends its purpose, and a
// cancelled confirmation asks for nothing.
TEST(InServiceConfirm, AFailedFixSendsNothingThenOrLaterAndACancelSendsNothing) {
    InServiceWorld w;
    w.open();
    Json order = InServiceWorld::order(State::Delivering);
    order["goods"].push_back({{"phone", "2"}});
    w.load(order);

    ASSERT_TRUE(w.ui.tapTag(VC::kDeliverButtonTag));
    auto alert = visibleAlert(w);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "确认送达");
    EXPECT_EQ(alert->message(), "请确保所有订单配送完成！");
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    // The fix fails after the confirmation, so the screen shows its busy overlay and stops the
    // service.
    w.app.location->failFix();
    w.app.settle();
    EXPECT_EQ(w.busy(), Strings{"无法定位,请检查手机设置"});
    EXPECT_TRUE(w.app.location->runningServices().empty());
    // The overlay is still there at 1.49 s and gone by 1.51 s, so it lasts about a second and a
    // half.
    w.app.advance(1.49);
    EXPECT_EQ(w.busy(), Strings{"无法定位,请检查手机设置"});
    w.app.advance(0.02);
    EXPECT_TRUE(w.busy().empty());
    w.app.advance(0.3);  // faded out
    // The failed fix sent no delivery.
    EXPECT_EQ(w.sent(InServiceWorld::kFinish), 0u);

    // Later the courier taps the button again and cancels; the old service reports after all.
    ASSERT_TRUE(w.ui.tapTag(VC::kDeliverButtonTag));
    ASSERT_TRUE(w.ui.answerAlert("取消"));
    // Both a fix and a map location update arrive after the cancel; neither sends a delivery or an
    // arrival.
    w.deliverFix(InServiceWorld::kCustomer);
    w.screen()->didUpdateUserLocation({testing_support::FakeLocation::locationAt(InServiceWorld::kCustomer), true});
    w.app.settle();
    EXPECT_EQ(w.sent(InServiceWorld::kFinish), 0u);
    EXPECT_EQ(w.sent(InServiceWorld::kArrive), 0u);

    // Confirmed once more: a new fix, and the delivery.
    ASSERT_TRUE(w.ui.tapTag(VC::kDeliverButtonTag));
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    w.deliverFix(InServiceWorld::kCustomer);
    auto deliveries = w.app.requestsTo(InServiceWorld::kFinish);
    ASSERT_EQ(deliveries.size(), 1u);
    // The delivery goes out with status "2" and the customer's coordinates printed with "%f", six
    // decimals.
    EXPECT_EQ(field(deliveries[0], "status"), "2");
    EXPECT_EQ(field(deliveries[0], "finish_lat"), platform::format("%f", InServiceWorld::kCustomer.latitude));
    EXPECT_EQ(field(deliveries[0], "finish_lng"), platform::format("%f", InServiceWorld::kCustomer.longitude));
}

// The map asks for fixes of its own as routes start; they never take the place of a confirmed
// arrival, before or after it.
TEST(InServiceConfirm, TheMapsOwnFixesLeaveAConfirmedArrivalAlone) {
    InServiceWorld w;
    auto screen = w.open();
    w.load(InServiceWorld::order(State::ToShop));  // the route to the shop asks for a fix
    ASSERT_TRUE(w.ui.tapTag(VC::kArriveButtonTag));
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    // Another load lets the route ask for yet another fix before the confirmed one arrives.
    screen->refreshData();
    w.load(InServiceWorld::order(State::ToShop));  // and asks again
    w.deliverFix(kAtTheShop);
    // Only one arrival goes out, however many fixes were asked for.
    EXPECT_EQ(w.sent(InServiceWorld::kArrive), 1u);
    // After the arrival has gone out, the screen's purpose for a fix is kFixDoesNothingMore.
    EXPECT_EQ(screen->locType, VC::kFixDoesNothingMore);
}

TEST(InServiceConfirm, ADeliveryOpensTheDetailPage) {
    InServiceWorld w;
    w.open();
    Json order = InServiceWorld::order(State::Delivering);
    w.load(order);
    ASSERT_TRUE(w.ui.tapTag(VC::kDeliverButtonTag));
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    w.deliverFix(InServiceWorld::kCustomer);
    // Code 30013 shows the server's message and sets ifGodetail; the detail page opens on the next
    // load.
    w.answer(InServiceWorld::kFinish, {{"code", 30013}, {"msg", "订单已完成"}});
    EXPECT_EQ(w.toasts(), Strings{"订单已完成"});
    EXPECT_TRUE(w.screen()->ifGodetail);
    order["finish_time"] = 1462001000;
    w.load(order);
    w.app.advance(platform::kNavigationTransitionDuration);
    auto detail = w.ui.visibleScreenAs<OrderDetailViewController>();
    ASSERT_TRUE(detail);
    // The detail page gets the order's id and ifBackToHall "1".
    EXPECT_EQ(detail->valueForKey("orderID"), "41");
    EXPECT_EQ(detail->valueForKey("ifBackToHall"), "1");
    w.load(order);  // the detail page's own

    // A load of the screen underneath does not stack a second detail page.
    const auto depth = w.app.centerNav()->viewControllers().size();
    // A load while ifGodetail is still set pushes no second detail page.
    w.screen()->refreshData();
    w.load(order);
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_EQ(w.app.centerNav()->viewControllers().size(), depth);

    // Back on the screen, the next load opens it again; the page's own way back leads to the hall.
    w.app.centerNav()->popViewControllerAnimated(false);
    w.load(order);
    w.app.advance(platform::kNavigationTransitionDuration);
    // Coming back and loading again pushes a new detail page, not the earlier one.
    EXPECT_NE(w.ui.visibleScreenAs<OrderDetailViewController>(), detail);
    ASSERT_TRUE(w.ui.visibleScreenAs<OrderDetailViewController>());
    w.load(order);
    w.waitOutToasts();
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    // The detail page's back button leads to the hall's StartViewController.
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
}

TEST(InServiceAddOn, OneQuestionAtATimeAndOneAnswer) {
    InServiceWorld w;
    auto screen = w.open();
    Json order = InServiceWorld::order(State::Delivering);
    // A numeric after_single of 1 raises the add-on question on load.
    order["after_single"] = 1;
    w.load(order);
    auto alert = visibleAlert(w);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "追单提示");
    // The amounts in the message come from the order fixture.
    EXPECT_EQ(alert->message(), "商家向你追加1单1.50公里6.00元，是否同意？");
    EXPECT_THAT(alert->buttonTitles(), ElementsAre("不同意", "同意"));

    screen->refreshData();
    w.load(order);
    // The open question blocks a second alert.
    EXPECT_EQ(w.ui.alertCount(), 1u) << "a load while the question is open asks nothing more";

    ASSERT_TRUE(w.ui.answerAlert("同意"));
    auto answers = w.app.requestsTo(InServiceWorld::kAddOn);
    ASSERT_EQ(answers.size(), 1u);
    // Agreeing sends status "1".
    EXPECT_EQ(field(answers[0], "status"), "1");
    EXPECT_EQ(field(answers[0], "order_id"), "41");
    screen->refreshData();
    w.load(order);
    // No question is raised while the answer is on its way.
    EXPECT_EQ(w.ui.alertCount(), 0u) << "nor while the answer is on its way";

    w.answer(InServiceWorld::kAddOn, {{"code", 30027}, {"msg", "已同意追单"}});
    // Code 30027 after agreeing leaves the screen in place and sets ifAgreeAdd; no second answer
    // is sent.
    EXPECT_EQ(w.ui.visibleScreen(), screen) << "an accepted add-on keeps the screen";
    EXPECT_TRUE(screen->ifAgreeAdd);
    EXPECT_EQ(w.sent(InServiceWorld::kAddOn), 1u);
}

TEST(InServiceAddOn, ADeclinedAddOnLeavesTheScreenARefusedAnswerSaysWhy) {
    // The same decline, once with a refused answer and once with an accepted one.
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "accepted by the server");
        InServiceWorld w;
        auto screen = w.open();
        Json order = InServiceWorld::order(State::Delivering);
        // Text "1" raises the question just as the number does.
        order["after_single"] = "1";
        w.load(order);
        ASSERT_TRUE(w.ui.answerAlert("不同意"));
        // Declining sends status "0".
        EXPECT_EQ(field(w.app.requestsTo(InServiceWorld::kAddOn).at(0), "status"), "0");
        if (refused) {
            w.answer(InServiceWorld::kAddOn, {{"code", 30019}, {"msg", "没有待处理的追单"}});
            EXPECT_THAT(w.toasts(), testing::Contains("没有待处理的追单"));
            EXPECT_EQ(w.ui.visibleScreen(), screen);
            // Refused, the question may come again with the next load.
            screen->refreshData();
            w.load(order);
            // After a refused answer, the next load can ask again.
            EXPECT_EQ(w.ui.alertCount(), 1u);
        } else {
            // The code as text "30027" is accepted; after a decline this returns to the hall.
            w.answer(InServiceWorld::kAddOn, {{"code", "30027"}});
            w.app.advance(platform::kNavigationTransitionDuration);
            EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
        }
    }
}

TEST(InServiceEntries, DiallingThePhoneListTheComplaintTheHelpPageAndBack) {
    // Each case pairs a user_phone value with the URL expected to open, or none.
    struct Dial {
        Json phone;
        std::optional<std::string> url;
    };
    // Spaces and letters are dropped while digits, '-' and ';' are kept. A number phone is printed
    // as digits. Null and "//evil" open no URL.
    for (const auto& d : {Dial{"13908001001", "tel://13908001001"}, Dial{"028 8765-12ab;x", "tel://0288765-12;"},
                          Dial{2887650, "tel://2887650"}, Dial{nullptr, std::nullopt}, Dial{"//evil", std::nullopt}}) {
        SCOPED_TRACE(d.phone.dump());
        InServiceWorld w;
        w.open();
        Json order = InServiceWorld::order(State::ToShop);
        order["user_phone"] = d.phone;
        w.load(order);
        // The count before the tap is taken, so the test checks exactly one new URL, or none.
        const auto& urls = platform::Application::sharedApplication()->requestedURLs();
        const auto before = urls.size();
        ASSERT_TRUE(w.ui.tapText("联系商家"));
        if (d.url) {
            ASSERT_EQ(urls.size(), before + 1);
            EXPECT_EQ(urls.back(), *d.url);
        } else {
            EXPECT_EQ(urls.size(), before);
        }
    }

    InServiceWorld w;
    auto screen = w.open();
    Json order = InServiceWorld::order(State::ToShop);
    order["goods"].push_back({{"phone", "13551000002"}});
    w.load(order);
    w.waitOutToasts();
    // Opens the phone list, which holds the order's goods entries.
    ASSERT_TRUE(w.ui.tapText("联系顾客"));
    w.app.advance(platform::kNavigationTransitionDuration);
    auto phones = w.ui.visibleScreenAs<OrderPhoneViewController>();
    ASSERT_TRUE(phones);
    EXPECT_EQ(phones->orderPhone(), order["goods"]);
    w.app.centerNav()->popViewControllerAnimated(false);
    // After each pop the test answers the screen's next load before going on.
    w.load(order);

    ASSERT_TRUE(w.ui.tapText("奖励规则"));
    w.app.advance(platform::kNavigationTransitionDuration);
    auto help = w.ui.visibleScreenAs<HelpDetailViewController>();
    ASSERT_TRUE(help);
    // The help page opens for topic id "5".
    EXPECT_EQ(help->selectMsgId, "5");
    // The topic's request keeps its progress overlay over the screen until it ends.
    w.answer("/Home/Index/help", {{"code", 10000}, {"data", {{"content", "<p>奖励规则</p>"}}}});
    w.app.centerNav()->popViewControllerAnimated(false);
    w.load(order);

    ASSERT_TRUE(w.ui.tapRightBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    // The right bar button opens the complaint screen.
    EXPECT_TRUE(w.ui.visibleScreenAs<OrderComplaintVC>());
    w.app.centerNav()->popViewControllerAnimated(false);
    w.load(order);

    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    // The left bar button leads back to the hall.
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
}

// Replies and fixes that come once the screen has gone show nothing and store nothing.
TEST(InServiceLate, RepliesAndFixesAfterTheScreenHasGoneAreDropped) {
    InServiceWorld w;
    std::weak_ptr<InServiceViewController> weak = w.open();
    w.load(InServiceWorld::order(State::ToShop));
    w.deliverFix(InServiceWorld::kCourier);
    ASSERT_TRUE(w.ui.tapTag(VC::kArriveButtonTag));
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    // Starts a load that is never answered, so its busy overlay stays up.
    weak.lock()->refreshData();
    w.waitOutToasts();

    // The load's busy overlay takes every touch: the hall comes back the way an order alert's
    // button brings it.
    w.app.centerNav()->popViewControllerAnimated(true);
    w.app.advance(platform::kNavigationTransitionDuration);
    w.forget();
    // After the pop and forget(), the weak pointer must have expired, so nothing else held the
    // screen.
    ASSERT_TRUE(weak.expired()) << "the screen outlived its stack";

    // Baseline latitude, to prove the late fix changed nothing.
    const auto latitude = w.app.session().currentLatitude();
    w.deliverFix(kAtTheShop);
    Json order = InServiceWorld::order(State::Delivering);
    order["after_single"] = 1;
    // A late fix and a late load with an add-on are both delivered after the screen is gone.
    w.load(order);
    EXPECT_EQ(w.sent(InServiceWorld::kArrive), 0u);
    EXPECT_EQ(w.app.session().currentLatitude(), latitude);
    EXPECT_EQ(w.ui.alertCount(), 0u);
    EXPECT_TRUE(w.toasts().empty());
    // The only overlay left is the hall's.
    EXPECT_EQ(w.busy(), Strings{"正在刷新列表"}) << "the hall's, as it appears again";
}
