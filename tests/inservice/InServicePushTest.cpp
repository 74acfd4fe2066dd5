// Pushes that tell the courier an order was given to them: the in-service screen on show loads its
// order again; otherwise one is opened for the pushed order.
#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/InServiceWorld.h"

using platform::Json;
using testing_support::InServiceWorld;
using State = InServiceWorld::State;

namespace {

Json given(const std::string& type, const Json& orderId) {
    return {{"type", type}, {"title", "派单通知"}, {"content", "订单已分配给您"}, {"order_id", orderId}};
}

}  // namespace

TEST(InServicePush, AnOrderGivenReloadsTheScreenOnShowOrOpensOneForThePushedOrder) {
    for (const char* type : {"choose", "chooseparttime"}) {
        SCOPED_TRACE(type);
        InServiceWorld w;
        auto screen = w.open("41");
        w.load(InServiceWorld::order(State::Waiting));
        const auto depth = w.app.centerNav()->viewControllers().size();

        w.app.push->deliver(given(type, 99));
        w.app.settle();
        auto loads = w.app.requestsTo(InServiceWorld::kViewOrder);
        ASSERT_EQ(loads.size(), 2u);
        EXPECT_EQ(loads.back().field("order_id"), "41") << "the screen on show reloads its own order";
        EXPECT_EQ(w.app.centerNav()->viewControllers().size(), depth);
        auto alert = std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "派单通知");
        ASSERT_TRUE(w.ui.answerAlert("确定"));
        w.load(InServiceWorld::order(State::ToShop));
        EXPECT_TRUE(w.shows(InServiceViewController::kArriveButtonTag));

        // Back in the hall, the next one opens a screen of its own for the pushed order.
        w.app.centerNav()->popViewControllerAnimated(false);
        w.app.push->deliver(given(type, 99));
        w.app.advance(platform::kNavigationTransitionDuration);
        auto opened = w.ui.visibleScreenAs<InServiceViewController>();
        ASSERT_TRUE(opened);
        EXPECT_NE(opened, screen);
        EXPECT_EQ(opened->order_id(), "99");
        EXPECT_EQ(w.app.requestsTo(InServiceWorld::kViewOrder).back().field("order_id"), "99");
        EXPECT_TRUE(w.ui.visibleAlert());
    }
}

// The order given again while its screen lies under another one in the stack (its phone list,
// say): that screen loads again, and no second screen for the order is pushed; a push for
// another order still opens its own.
TEST(InServicePush, AnOrderGivenAgainReloadsItsScreenWhereverItStandsInTheStack) {
    struct Case {
        const char* name;
        Json orderId;
        bool opensAnother;
    };
    for (const Case& c : {Case{"same order", "41", false}, Case{"same order as a number", 41, false},
                          Case{"another order", "99", true}}) {
        SCOPED_TRACE(c.name);
        InServiceWorld w;
        auto screen = w.open("41");
        w.load(InServiceWorld::order(State::Waiting));
        auto nav = w.app.centerNav();
        nav->pushViewController(std::make_shared<platform::ViewController>(), false);
        const auto depth = nav->viewControllers().size();

        w.app.push->deliver(given("choose", c.orderId));
        w.app.advance(platform::kNavigationTransitionDuration);
        auto loads = w.app.requestsTo(InServiceWorld::kViewOrder);
        ASSERT_EQ(loads.size(), 2u);
        EXPECT_EQ(nav->viewControllers().size(), depth + (c.opensAnother ? 1 : 0));
        if (c.opensAnother) {
            EXPECT_EQ(loads.back().field("order_id"), "99");
        } else {
            EXPECT_EQ(loads.back().field("order_id"), "41");
            w.load(InServiceWorld::order(State::ToShop));
            EXPECT_EQ(screen->shopDict.value("server_id", std::string()), InServiceWorld::kCourierId)
                << "the screen in the stack took the load";
        }
        EXPECT_TRUE(w.ui.visibleAlert());
    }
}

// A stream of pushes for the order on show: the first sends a load, those that come while it is
// out make one more once its reply is in, and no more.
TEST(InServicePush, PushesWhileAPushedLoadIsOutMakeOneMoreLoad) {
    InServiceWorld w;
    w.open("41");
    for (int i = 0; i < 5; ++i) w.app.push->deliver(given("choose", "41"));
    w.app.settle();
    EXPECT_EQ(w.sent(InServiceWorld::kViewOrder), 2u) << "the appearance's load and the first push's";
    w.load(InServiceWorld::order(State::Waiting));
    EXPECT_EQ(w.sent(InServiceWorld::kViewOrder), 2u);
    w.load(InServiceWorld::order(State::Waiting));
    EXPECT_EQ(w.sent(InServiceWorld::kViewOrder), 3u);
    w.load(InServiceWorld::order(State::ToShop));
    EXPECT_EQ(w.sent(InServiceWorld::kViewOrder), 3u);
    EXPECT_TRUE(w.shows(InServiceViewController::kArriveButtonTag));

    w.app.push->deliver(given("choose", "41"));
    w.app.settle();
    EXPECT_EQ(w.sent(InServiceWorld::kViewOrder), 4u) << "a push after the last load has come sends one";
}
