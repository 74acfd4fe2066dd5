// One order worked on the in-service screen against the sandbox, as a courier does it: the whole
// app with the real libcurl client and the real push stream, the sandbox's platform time moved by
// the test (allocation, the merchant's add-on order), the app's clock virtual.
#include <gtest/gtest.h>

#include "app/Screens.h"
#include "host/sandbox/lib/InProcessSandbox.h"
#include "map/MapAddressView.h"
#include "orders/OrderModel.h"
#include "platform/geo/StraightRouteProvider.h"
#include "platform/kit/DimmedOverlay.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/services/StreamPushClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/AppHarness.h"
#include "tests/support/SandboxApp.h"

using platform::Json;
using sandbox::InProcessSandbox;
using testing_support::AppHarness;
using VC = InServiceViewController;

namespace {

// The nearest open order; its merchant adds a second order 8 s after the courier reaches the shop.
constexpr const char* kOrder = "10001";

class InServiceRoad {
public:
    InServiceRoad() : app({.beforeLaunch = [this](AppHarness& h) { wire(h); }, .launch = false}) {
        app.launch();
        EXPECT_TRUE(waitFor([&] { return hallRow() >= 0; })) << "the hall got no row for the order";
        closeDailyPicture();
    }

    // Runs the loop on wall time, moving the app's clock a little whenever nothing is posted, so
    // that the screens' short delays and route answers pass too.
    bool waitFor(const std::function<bool()>& done, int rounds = 300) {
        return testing_support::waitWithClock(app, done, rounds);
    }

    std::shared_ptr<StartViewController> hall() const {
        return std::dynamic_pointer_cast<StartViewController>(app.centerNav()->viewControllers().front());
    }
    long hallRow() const {
        auto h = hall();
        if (!h) return -1;
        for (std::size_t i = 0; i < h->datasource.size(); ++i)
            if (h->datasource[i]->orderID == kOrder) return static_cast<long>(i);
        return -1;
    }
    std::shared_ptr<VC> screen() const { return app.ui.visibleScreenAs<VC>(); }
    bool shows(int tag) const {
        auto s = screen();
        auto v = s ? s->view()->viewWithTag(tag) : nullptr;
        return v && !v->isHidden();
    }
    bool alertTitled(const std::string& title) const {
        auto alert = std::dynamic_pointer_cast<platform::AlertView>(app.ui.visibleAlert());
        return alert && alert->title() == title;
    }
    bool idle() const { return app.ui.visibleHUDs().empty(); }

    // The day's picture comes over the hall on its first appearances of a day; the courier closes
    // it once the list's toast has gone.
    void closeDailyPicture() {
        auto shown = [&] { return hall()->holedView && hall()->holedView->superview() && hall()->closeImgBtn != nullptr; };
        if (!waitFor(shown, 40)) return;
        app.advance(2.5);
        app.ui.tap(hall()->closeImgBtn);
        app.advance(1);
    }
    // Taps the order's row in the hall and waits for the screen's first layout.
    [[nodiscard]] bool openOrder() {
        app.ui.selectRow(hall()->newsListTab, platform::IndexPath::forRow(hallRow(), 0));
        if (!waitFor([&] { return screen() && screen()->mapStatus && idle(); })) return false;
        app.advance(platform::ProgressHUD::kFadeDuration);
        return true;
    }
    // Taps a button, confirms its question and waits for what the request the confirmed fix
    // sends leads to.
    [[nodiscard]] bool confirm(int tag, const std::string& question, const std::function<bool()>& done) {
        if (!waitFor([&] { return idle(); })) return false;
        app.advance(platform::ProgressHUD::kFadeDuration);
        if (!app.ui.tapTag(tag) || !alertTitled(question) || !app.ui.answerAlert("确定")) return false;
        return waitFor(done);
    }
    [[nodiscard]] bool backToTheHall() {
        app.centerNav()->popToRootViewControllerAnimated(false);
        if (!waitFor([&] { return hallRow() >= 0 && idle(); })) return false;
        closeDailyPicture();
        return true;
    }

    InProcessSandbox sandbox;  // first: it outlives the app's clients
    AppHarness app;

private:
    void wire(AppHarness& h) {
        h.process.process().set<platform::PushClient>(
            std::make_shared<platform::StreamPushClient>("http://127.0.0.1:" + std::to_string(sandbox.port()), 0.05));
        h.process.process().set<platform::RouteProvider>(std::make_shared<platform::StraightRouteProvider>());
        ASSERT_TRUE(testing_support::connectToSandbox(h, sandbox));
    }
};

// Grab, allocation pushed, arrival, the add-on answered (agreed or declined), then, once agreed,
// the delivery and the detail page.
TEST(InServiceRoad, FromTheGrabToTheDetailPage) {
    for (bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "the add-on agreed" : "the add-on declined");
        InServiceRoad road;
        ASSERT_TRUE(road.openOrder());
        ASSERT_TRUE(road.shows(VC::kGrabButtonTag));
        ASSERT_TRUE(road.app.ui.tapTag(VC::kGrabButtonTag));
        ASSERT_TRUE(road.waitFor([&] { return road.shows(VC::kWaitingViewTag); }));

        // The platform allocates the order and pushes "choose": the screen on show loads it again.
        road.sandbox.advance(5);
        ASSERT_TRUE(road.waitFor([&] { return road.alertTitled("派单成功") && road.shows(VC::kArriveButtonTag); }));
        EXPECT_EQ(road.screen()->mapStatus, "1");
        road.app.ui.answerAlert("确定");

        ASSERT_TRUE(road.confirm(VC::kArriveButtonTag, "确认到店", [&] { return road.shows(VC::kDeliverButtonTag); }));
        EXPECT_EQ(road.screen()->mapStatus, "2");
        EXPECT_EQ(road.screen()->bgView->navState(), 1u);

        // The merchant adds an order; the push says so, and the screen asks when it loads next.
        road.sandbox.advance(8);
        ASSERT_TRUE(road.waitFor([&] { return road.app.ui.visibleAlert() != nullptr; }));
        road.app.ui.answerAlert("确定");
        ASSERT_TRUE(road.backToTheHall());
        ASSERT_TRUE(road.openOrder());
        ASSERT_TRUE(road.waitFor([&] { return road.alertTitled("追单提示"); }));
        ASSERT_TRUE(road.app.ui.answerAlert(agree ? "同意" : "不同意"));
        if (!agree) {
            // Declined: the screen leaves; the order stays the courier's to deliver.
            ASSERT_TRUE(road.waitFor([&] { return road.app.ui.visibleScreenAs<StartViewController>() != nullptr; }));
            continue;
        }
        ASSERT_TRUE(road.waitFor([&] { return road.idle(); }));
        EXPECT_TRUE(road.screen()) << "agreed, the screen stays";

        ASSERT_TRUE(road.confirm(VC::kDeliverButtonTag, "确认送达", [&] {
            return road.app.ui.visibleScreenAs<OrderDetailViewController>() != nullptr;
        }));
        auto detail = road.app.ui.visibleScreenAs<OrderDetailViewController>();
        EXPECT_EQ(platform::description(detail->valueForKey("orderID")), kOrder);
        EXPECT_EQ(detail->valueForKey("ifBackToHall"), "1");
    }
}

}  // namespace
