// A push service gone wrong floods the app. Whatever it sends, the app hands a few lines at a time
// to the loop, so its host draws and takes touches between them; it holds what one refresh, one
// in-service screen and the notices that may wait hold; and the pushes after the flood are handled
// as ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/PushNotices.h"
#include "platform/foundation/Log.h"
#include "platform/kit/DrawerController.h"
#include "platform/render/Renderer.h"
#include "platform/services/PushInbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "tests/app/ShellScreens.h"
#include "tests/support/AppHarness.h"
#include "tests/support/InServiceWorld.h"

using platform::Json;
using testing_support::AppHarness;
using testing_support::InServiceWorld;

namespace {

constexpr const char* kOrder = "41";
constexpr double kFrame = 1.0 / 60;
// Enough for dozens of loop tasks; a megabyte line a task.
constexpr std::uint64_t kLines = 3000;

std::string payload(const std::string& type, const std::string& title, const std::string& content,
                    const std::string& order) {
    return Json{{"type", type}, {"title", title}, {"content", content}, {"order_id", order}}.dump();
}

struct Flood {
    const char* name;
    std::uint64_t count;
    std::function<std::string(std::uint64_t)> line;
    // "choose": the order's in-service screen comes up, with notices over it.
    bool givesOrder = false;
    // Lines past what a loop task takes in bytes: one a task.
    bool long_ = false;
};

std::vector<Flood> floods() {
    const std::string publish = payload("publish", "新订单", "附近有新订单", "");
    const std::string big = payload("publish", "新订单", std::string(1024 * 1024, 'x'), "");
    return {
        {"publish", kLines, [publish](std::uint64_t) { return publish; }},
        {"distinct publish", kLines,
         [](std::uint64_t i) {
             return payload("publish", "新订单 " + std::to_string(i), "附近有新订单", std::to_string(1000 + i));
         }},
        {"choose", kLines,
         [](std::uint64_t i) { return payload("choose", "派单", "派单 " + std::to_string(i), kOrder); }, true},
        // Read as new orders, as every payload that is not JSON is.
        {"garbage", kLines, [](std::uint64_t i) { return "\x01{garbage " + std::to_string(i) + " \xff [[["; }},
        {"1 MB lines", 5, [big](std::uint64_t) { return big; }, false, true},
    };
}

// The host around the app, as the desktop runs it: the server answers what was asked by the last
// frame, the loop makes one pass over what is due, and a frame is laid out and, now and then, drawn.
class Host {
public:
    explicit Host(AppHarness& app) : app_(app) {}

    void frame(bool draw) {
        serve();
        app_.process.clock().set(app_.process.clock().now() + kFrame);
        app_.process.loop().runOnce(0);
        ++passes;
        app_.ui.layout();
        if (!draw) return;
        auto bitmap = renderer_.renderScreen();
        if (bitmap && bitmap->width() == 640) ++drawn;
    }

    // What the flood leaves behind, each frame: at most what one refresh, one in-service screen
    // and the notices that may wait behind the one on screen hold.
    void checkHeld() const {
        EXPECT_LE(platform::QueuedAlert::queue().size(), PushNotices::kMostWaiting + 1);
        EXPECT_LE(app_.centerNav()->viewControllers().size(), 2u);
        EXPECT_LE(app_.http->pending().size(), 2u);
        EXPECT_LE(app_.ui.visibleHUDs().size(), 2u);
        EXPECT_LE(app_.process.loop().pendingDeadlines(), 64u);
    }

    std::uint64_t passes = 0;
    int drawn = 0;

private:
    // The platform: positions are taken, the hall's list is empty, the order is one to grab.
    void serve() {
        for (std::size_t id : app_.http->pending()) {
            const std::string& url = app_.http->request(id).url;
            if (url.ends_with(AppHarness::kLocation)) {
                app_.http->replyJson(id, {{"code", 20014}, {"msg", "ok"}});
            } else if (url.ends_with(AppHarness::kHallList)) {
                app_.http->replyJson(id, {{"code", 10000}, {"data", {{"lists", Json::array()}}}});
            } else if (url.ends_with(InServiceWorld::kViewOrder)) {
                app_.http->replyJson(
                    id, {{"code", 10000}, {"data", InServiceWorld::order(InServiceWorld::State::NotGrabbed, kOrder)}});
            } else {
                app_.http->replyJson(id, {{"code", 10000}});
            }
        }
    }

    AppHarness& app_;
    platform::Renderer renderer_;
};

std::shared_ptr<platform::AlertView> visibleAlert() {
    return std::dynamic_pointer_cast<platform::AlertView>(platform::QueuedAlert::visibleAlert());
}

}  // namespace

TEST(PushFlood, TheAppDrawsHoldsLittleAndAnswersThroughAndAfterIt) {
    const platform::PushInbox::Limits limits;
    for (const Flood& flood : floods()) {
        SCOPED_TRACE(flood.name);
        AppHarness app({.approvedHall = true});
        std::uint64_t notShown = 0;
        platform::Log::setSink([&](const std::string& line) {
            if (line.find("push notice") != std::string::npos) notShown += std::stoull(line);
        });
        Host host(app);
        shell_test::HallRefreshes refreshes(app);
        const std::size_t requestsBefore = app.http->count();

        app.push->flood(flood.count, flood.line);
        // The first frame comes after the first pass, the later ones while the flood goes on.
        host.frame(true);
        EXPECT_EQ(host.drawn, 1);
        EXPECT_GT(app.push->floodLeft(), 0u);
        // Two more frames drawn, a third and two thirds of the way through.
        std::uint64_t drawAt = flood.count * 2 / 3;
        while (app.push->floodLeft() > 0) {
            const bool draw = app.push->floodLeft() <= drawAt;
            if (draw) drawAt = drawAt > flood.count / 3 ? flood.count / 3 : 0;
            host.frame(draw);
            host.checkHeld();
            if (::testing::Test::HasFailure()) return;
        }
        const int refreshesByTheLastPush = refreshes.count();
        EXPECT_EQ(host.drawn, 3);
        EXPECT_EQ(app.push->mostPerDelivery(), flood.long_ ? 1 : limits.linesPerDelivery)
            << "a loop task takes a few lines";
        // A refresh or a load waits for its reply before the next: a request a frame at most,
        // however many pushes came.
        EXPECT_LE(app.http->count() - requestsBefore, host.passes + 2);

        // Quiet again: the last refresh ends, the toasts go.
        for (int i = 0; i < 180; ++i) host.frame(false);
        EXPECT_TRUE(app.http->pending().empty());
        EXPECT_FALSE(app.ui.isShowingHUD(StartViewController::kBusyText));

        auto nav = app.centerNav();
        if (flood.givesOrder) {
            // One screen for the order, and the courier reads the first notice, then the newest
            // ones, in order; the log tells how many were not shown.
            ASSERT_EQ(nav->viewControllers().size(), 2u);
            auto inService = std::dynamic_pointer_cast<InServiceViewController>(nav->topViewController());
            ASSERT_TRUE(inService);
            EXPECT_EQ(inService->order_id(), kOrder);
            ASSERT_EQ(platform::QueuedAlert::queue().size(), PushNotices::kMostWaiting + 1);
            const std::uint64_t firstKept = flood.count - PushNotices::kMostWaiting;
            EXPECT_EQ(notShown, firstKept - 1);
            for (std::uint64_t n = 0; n < flood.count; n = n == 0 ? firstKept : n + 1) {
                ASSERT_TRUE(visibleAlert());
                EXPECT_EQ(visibleAlert()->message(), "派单 " + std::to_string(n));
                ASSERT_TRUE(app.ui.answerAlert("确定"));
                app.advance(1);
            }
            EXPECT_FALSE(visibleAlert());
            // A touch: the screen's back button returns to the hall.
            ASSERT_TRUE(app.ui.tapLeftBarButton());
            app.advance(1);
            EXPECT_EQ(nav->viewControllers().size(), 1u);
        } else {
            EXPECT_EQ(notShown, 0u);
            // New orders in the hall's view refresh it, with no alert: the refresh under way
            // takes those that come meanwhile, and makes one more after it at most.
            EXPECT_GE(refreshesByTheLastPush, 1);
            EXPECT_LE(refreshes.count() - refreshesByTheLastPush, 1);
            EXPECT_TRUE(platform::QueuedAlert::queue().empty());
            EXPECT_FALSE(app.delegate->isOrderAVShow());
            // A touch: the menu opens.
            ASSERT_TRUE(app.ui.tapLeftBarButton());
            app.advance(1);
            EXPECT_EQ(app.drawer()->openSide(), platform::DrawerSide::Left);
            app.drawer()->closeDrawerAnimated(false);
        }
        app.advance(3);

        // The pushes after the flood, each as ever: a new order refreshes the hall in view, an
        // order given opens its screen under its notice, a new order away from the hall raises
        // the alert that leads back to it, and a notice shows.
        ASSERT_EQ(app.delegate->getVisiableVC(), nav->viewControllers().front());
        shell_test::HallRefreshes after(app);
        app.push->deliver(payload("publish", "新订单", "附近有新订单", ""));
        app.settle();
        EXPECT_EQ(after.count(), 1) << "a new order refreshes the hall";
        EXPECT_TRUE(platform::QueuedAlert::queue().empty());
        for (int i = 0; i < 180; ++i) host.frame(false);

        app.push->deliver(payload("choose", "派单", "又派一单", "77"));
        app.settle();
        app.advance(1);
        auto given = std::dynamic_pointer_cast<InServiceViewController>(nav->topViewController());
        ASSERT_TRUE(given);
        EXPECT_EQ(given->order_id(), "77");
        ASSERT_TRUE(visibleAlert());
        EXPECT_EQ(visibleAlert()->tag(), AppDelegate::kNoticeAlertTag);
        EXPECT_EQ(visibleAlert()->message(), "又派一单");
        ASSERT_TRUE(app.ui.answerAlert("确定"));
        app.advance(1);

        app.push->deliver(payload("publish", "新订单", "附近又有新订单", ""));
        app.settle();
        ASSERT_TRUE(visibleAlert());
        EXPECT_EQ(visibleAlert()->tag(), AppDelegate::kOrderAlertTag);
        EXPECT_TRUE(app.delegate->isOrderAVShow());
        ASSERT_TRUE(app.ui.answerAlert("确定"));
        app.advance(1);
        EXPECT_EQ(nav->viewControllers().size(), 1u) << "the new order's alert leads back to the hall";
        EXPECT_FALSE(app.delegate->isOrderAVShow());

        app.push->deliver(payload("ordercancel", "订单取消", "订单已取消", kOrder));
        app.settle();
        ASSERT_TRUE(visibleAlert());
        EXPECT_EQ(visibleAlert()->tag(), AppDelegate::kNoticeAlertTag);
        EXPECT_EQ(visibleAlert()->message(), "订单已取消");
        platform::Log::setSink(nullptr);
    }
}
