// The screens no code path opens, drawn as a person would see them when shown: the drawer
// demonstration screens in the pane drawer container (closed, and open on a drawer), and the
// sign-in screen with its calendar.
#include <gtest/gtest.h>

#include <functional>

#include "account/SignViewController.h"
#include "demo/DemoBounceViewController.h"
#include "demo/DemoControlsViewController.h"
#include "demo/DemoDrawerArrangement.h"
#include "demo/DemoDynamicsViewController.h"
#include "demo/DemoGesturesViewController.h"
#include "demo/DemoLongTableViewController.h"
#include "demo/DemoMapViewController.h"
#include "demo/DemoStylersViewController.h"
#include "demo/DemoWebViewController.h"
#include "info/JavaScriptAlertOfUIWebView.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Settings.h"
#include "platform/render/HtmlPage.h"
#include "platform/foundation/Device.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "session/UserInformationManager.h"
#include "tests/render/ReferenceImage.h"
#include "tests/support/AppHarness.h"
#include "tests/support/ScriptedHttpClient.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using testing_support::AppHarness;

namespace {

::testing::AssertionResult drawnAs(Renderer& renderer, const std::string& name) {
    // Draws the screen as it stands. Callers must run the loop and layout first; matches() in
    // DemoScene does. The scene name is in the message so failures in looped cases can be told
    // apart.
    auto frame = renderer.renderScreen();
    if (renderer.stats().unknownGlyphs != 0)
        return ::testing::AssertionFailure() << name << ": " << renderer.stats().unknownGlyphs
                                             << " characters without a glyph";
    return render_test::matchesReference(*frame, name);
}

// A page the sandbox serves, from its file.
std::string sandboxPage(const std::string& name) {
    // readFile yields an optional. value_or makes a missing file an empty page instead of a
    // failure here.
    return FileManager::readFile(std::filesystem::path(COURIER_SOURCE_DIR) / "resources" / "sandbox" / "pages" / name)
        .value_or("");
}

// A demonstration screen in its container, in the key window, in English.
struct DemoScene {
    // Declared first, so it is constructed before the window and renderer and destroyed after
    // them.
    testing_support::TestProcess process;
    // Set in the constructor to the container holding the screen. Tests drive its panes through
    // it.
    std::shared_ptr<PaneDrawerController> drawer;
    std::shared_ptr<Window> window = std::make_shared<Window>();
    Renderer renderer;

    // `before` runs in the new process before the screen is shown (services, settings).
    DemoScene(std::shared_ptr<ViewController> screen, const std::string& title, unsigned directions,
              const std::function<void(testing_support::TestProcess&)>& before = {}) {
        // Runs before anything is shown, so services and settings it installs are already in place
        // when the screen loads.
        if (before) before(process);
        TextLayout::installMeasurer();
        // Pictures are compared against English references, so the device language is fixed before
        // the screen is built.
        Device::current()->setLanguage("en");
        screen->setTitle(title);
        // The container allows only the drawer directions in the given bitmask.
        drawer = DemoDrawerArrangement::make(screen, directions);
        window->setRootViewController(drawer);
        window->makeKeyAndVisible();
        // Runs the work queued by showing the window so the first frame is complete.
        process.loop().runPending();
    }
    ::testing::AssertionResult matches(const std::string& name) {
        // Runs pending work and forces layout before drawing, because drawnAs draws without
        // either.
        process.loop().runPending();
        window->layoutIfNeeded();
        return drawnAs(renderer, name);
    }
};

}  // namespace

TEST(DemoScreenshots, StylersClosedAndOpenOnTheLeftDrawer) {
    DemoScene scene(std::make_shared<DemoStylersViewController>(), "Stylers",
                    PaneDirectionLeft | PaneDirectionRight);
    EXPECT_TRUE(scene.matches("demo-stylers"));
    // A fade styler is added for the left drawer before it opens. The opening animates, so two
    // seconds pass before the second picture.
    scene.drawer->addStylersForDirection({PaneStyler::make(PaneStyler::Kind::Fade)}, PaneDirectionLeft);
    scene.drawer->setPaneState(PaneState::Open, PaneDirectionLeft, true);
    scene.process.advance(2);
    EXPECT_TRUE(scene.matches("demo-stylers-open"));
}

TEST(DemoScreenshots, EachDemonstrationScreen) {
    struct Case {
        std::function<std::shared_ptr<ViewController>()> make;
        const char* title;
        unsigned directions;
        const char* reference;
    };
    const unsigned leftRight = PaneDirectionLeft | PaneDirectionRight;
    // Each case builds its own scene from its factory. SCOPED_TRACE tags any failure with the
    // case's reference name.
    for (const Case& c : {
             Case{[] { return std::make_shared<DemoBounceViewController>(); }, "Bounce", PaneDirectionAll, "demo-bounce"},
             Case{[] { return std::make_shared<DemoGesturesViewController>(); }, "Gestures", PaneDirectionAll,
                  "demo-gestures"},
             Case{[] { return std::make_shared<DemoDynamicsViewController>(); }, "Dynamics", leftRight, "demo-dynamics"},
             Case{[] { return std::make_shared<DemoControlsViewController>(); }, "Controls", leftRight, "demo-controls"},
             Case{[] { return std::make_shared<DemoLongTableViewController>(); }, "Long Table", leftRight,
                  "demo-long-table"},
         }) {
        SCOPED_TRACE(c.reference);
        DemoScene scene(c.make(), c.title, c.directions);
        EXPECT_TRUE(scene.matches(c.reference));
    }
}

// A page shown by address: the sandbox's demo page, answered here from its file.
TEST(DemoScreenshots, WebPageUnderABlackBar) {
    // Created outside the setup callback so the callback can install it and the test can reply to
    // it afterwards; the lambda captures it by reference.
    auto http = std::make_shared<testing_support::ScriptedHttpClient>();
    DemoScene scene(std::make_shared<DemoWebViewController>(), "Web", PaneDirectionLeft | PaneDirectionRight,
                    [&](testing_support::TestProcess& process) {
                        // The engine, the scripted client and the settings page address are all
                        // set before the screen loads, so its load goes to the scripted client at
                        // the address the test then looks for.
                        HtmlPage::installEngine();
                        process.process().set<HttpClient>(http);
                        Settings settings = Settings::defaults();
                        settings.demoWebPage = "https://pages.example.com/demo";
                        Settings::setCurrent(settings);
                    });
    // The screen must already have requested the page; otherwise there is nothing to answer.
    auto asked = http->findPending("https://pages.example.com/demo");
    ASSERT_TRUE(asked);
    http->reply(*asked, 200, "text/html", sandboxPage("demo.html"));
    EXPECT_TRUE(scene.matches("demo-web"));
}

// The payment page in its web view, and the alert its result becomes once its own script has
// said it, paid and not.
TEST(DemoScreenshots, PaymentPageAndItsResultAlerts) {
    // after is how many seconds pass following the reply: 0.5 for the page alone, 1.5 for the
    // alert that its script raises. The address with fail=1 gives the failure alert.
    struct Case {
        const char* address;
        double after;
        const char* reference;
    };
    for (const Case& c : {Case{"https://pages.example.com/webapp/pay", 0.5, "payment-page"},
                          Case{"https://pages.example.com/webapp/pay", 1.5, "payment-paid"},
                          Case{"https://pages.example.com/webapp/pay?fail=1", 1.5, "payment-failed"}}) {
        SCOPED_TRACE(c.reference);
        // Each case gets its own process, client, controller and window, so no state carries from
        // one case into the next.
        testing_support::TestProcess process;
        TextLayout::installMeasurer();
        HtmlPage::installEngine();
        auto http = std::make_shared<testing_support::ScriptedHttpClient>();
        process.process().set<HttpClient>(http);
        auto holder = std::make_shared<ViewController>();
        holder->setTitle("订单支付");
        // The web view takes the holder view's bounds, filling the screen under the navigation
        // bar.
        auto web = std::make_shared<JavaScriptAlertOfUIWebView>(holder->view()->bounds());
        holder->view()->addSubview(web);
        auto window = std::make_shared<Window>();
        window->setRootViewController(NavigationController::withRoot(holder));
        window->makeKeyAndVisible();
        web->loadRequest(c.address);
        // Running pending work hands the load to the scripted client, so last() below is this
        // page's request.
        process.loop().runPending();
        http->reply(http->last().id, 200, "text/html", sandboxPage("pay.html"));
        process.advance(c.after);
        // Built after the content is ready. drawnAs renders whatever the key window shows at that
        // moment.
        Renderer renderer;
        EXPECT_TRUE(drawnAs(renderer, c.reference));
    }
}

// The pane pulled down over the top drawer: the map it carries draws nothing outside itself.
TEST(DemoScreenshots, MapPaneOpenOverTheTopDrawer) {
    DemoScene scene(std::make_shared<DemoMapViewController>(), "Map", PaneDirectionAll);
    // Opened without animation, so the picture needs no clock advance first.
    scene.drawer->setPaneState(PaneState::Open, PaneDirectionTop, false);
    EXPECT_TRUE(scene.matches("demo-map-top-open"));
}

TEST(DemoScreenshots, SignInCalendarWithMarkedDaysAndWithoutARecord) {
    for (bool withRecord : {true, false}) {
        // Each pass launches a fresh app with the measurer installed before launch.
        AppHarness app({.approvedHall = true, .beforeLaunch = [](AppHarness&) { TextLayout::installMeasurer(); }});
        Renderer renderer;
        // Set through the shared manager before the screen is pushed. The false pass stores no
        // record at all.
        UserInformationManager::shardUIManager()->setUserSignData(
            withRecord ? std::optional<Json>(Json{{"sign_date", "2026-02-05,2026-02-12,2026-03-02"},
                                                  {"login_data", 1772413200},
                                                  {"sign_count", "3"}})
                       : std::nullopt);
        app.centerNav()->pushViewController(std::make_shared<SignViewController>(), false);
        // One second for the screen to lay out and draw its calendar.
        app.advance(1);
        EXPECT_TRUE(drawnAs(renderer, withRecord ? "sign-in" : "sign-in-no-record"));
    }
}
