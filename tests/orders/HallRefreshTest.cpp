// A refresh that new-order pushes start waits for its position result; where none comes (no
// location service yet, a fix that never arrives) it ends as a failed fix once it has waited its
// bound, and the next push refreshes the hall again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "orders/StartViewController.h"
#include "tests/orders/HallWorld.h"
#include "tests/support/FakeLocation.h"

using orders_test::HallWorld;
using platform::Json;
using testing::Contains;

namespace {

const Json kNewOrder = {{"type", "publish"}, {"title", "新订单"}, {"content", "附近有新订单"}};

}  // namespace

TEST(HallRefresh, ARefreshWithoutAPositionEndsAsAFailedFixAndTheNextPushRefreshesAgain) {
    struct Case {
        const char* name;
        bool locationService;  // a checked session made one
    };
    const Case cases[] = {{"no location service yet", false}, {"a fix that never arrives", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HallWorld w;  // the session check of the appearance waits
        if (c.locationService) {
            w.openHallWith(Json::array());
            w.app.location->setAutoFix(std::nullopt);
            w.waitOutToasts();
        }
        auto refreshing = [&] { return w.ui.isShowingHUD(StartViewController::kBusyText); };
        auto failed = [&] { return testing::Matches(Contains("定位失败，请检测网络"))(w.toasts()); };
        auto push = [&] {
            w.app.push->deliver(kNewOrder);
            w.app.settle();
        };

        push();
        EXPECT_TRUE(refreshing());
        // Up to its bound the refresh is under way; at it, it fails as a failed fix does.
        w.app.advance(StartViewController::kPositionWait - 0.5);
        EXPECT_TRUE(refreshing());
        EXPECT_FALSE(failed());
        w.app.advance(0.5);
        EXPECT_FALSE(refreshing());
        EXPECT_TRUE(failed());
        w.waitOutToasts();

        // The next push refreshes the hall again; one that comes while it waits makes one more
        // refresh once it has failed.
        push();
        EXPECT_TRUE(refreshing());
        w.app.advance(StartViewController::kPositionWait - 0.5);
        push();
        w.app.advance(0.5);
        EXPECT_TRUE(refreshing());
        w.app.advance(StartViewController::kPositionWait);
        EXPECT_FALSE(refreshing());
        EXPECT_TRUE(failed());
        w.waitOutToasts();

        if (!c.locationService) continue;
        // A position that comes ends the wait: no failure follows it.
        push();
        w.app.location->deliverFix(HallWorld::kCourier);
        w.app.settle();
        w.uploadPosition();
        w.answer(HallWorld::kHallList, HallWorld::listReply(Json::array()));
        EXPECT_FALSE(refreshing());
        w.waitOutToasts();
        w.app.advance(StartViewController::kPositionWait);
        EXPECT_FALSE(failed());
    }
}
