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
