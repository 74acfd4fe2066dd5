// The screens no code path opens, drawn as a person would see them when shown: the drawer
// demonstration screens in the pane drawer container (closed, and open on a drawer), and the
// sign-in screen with its calendar.
#include <gtest/gtest.h>

#include "account/SignViewController.h"
#include "demo/DemoControlsViewController.h"
#include "demo/DemoDrawerArrangement.h"
#include "demo/DemoMapViewController.h"
#include "demo/DemoStylersViewController.h"
#include "platform/foundation/Device.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "session/UserInformationManager.h"
#include "tests/render/ReferenceImage.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using testing_support::AppHarness;

namespace {

::testing::AssertionResult drawnAs(Renderer& renderer, const std::string& name) {
    auto frame = renderer.renderScreen();
    if (renderer.stats().unknownGlyphs != 0)
        return ::testing::AssertionFailure() << name << ": " << renderer.stats().unknownGlyphs
                                             << " characters without a glyph";
    return render_test::matchesReference(*frame, name);
}

// A demonstration screen in its container, in the key window, in English.
struct DemoScene {
    testing_support::TestProcess process;
    std::shared_ptr<PaneDrawerController> drawer;
    std::shared_ptr<Window> window = std::make_shared<Window>();
    Renderer renderer;

    DemoScene(std::shared_ptr<ViewController> screen, const std::string& title, unsigned directions) {
        TextLayout::installMeasurer();
        Device::current()->setLanguage("en");
        screen->setTitle(title);
        drawer = DemoDrawerArrangement::make(screen, directions);
        window->setRootViewController(drawer);
        window->makeKeyAndVisible();
        process.loop().runPending();
    }
    ::testing::AssertionResult matches(const std::string& name) {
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
    scene.drawer->addStylersForDirection({PaneStyler::make(PaneStyler::Kind::Fade)}, PaneDirectionLeft);
    scene.drawer->setPaneState(PaneState::Open, PaneDirectionLeft, true);
    scene.process.advance(2);
    EXPECT_TRUE(scene.matches("demo-stylers-open"));
}

TEST(DemoScreenshots, ControlsWithTheirSliderAndSwitch) {
    DemoScene scene(std::make_shared<DemoControlsViewController>(), "Controls", PaneDirectionAll);
    EXPECT_TRUE(scene.matches("demo-controls"));
}

// The pane pulled down over the top drawer: the map it carries draws nothing outside itself.
TEST(DemoScreenshots, MapPaneOpenOverTheTopDrawer) {
    DemoScene scene(std::make_shared<DemoMapViewController>(), "Map", PaneDirectionAll);
    scene.drawer->setPaneState(PaneState::Open, PaneDirectionTop, false);
    EXPECT_TRUE(scene.matches("demo-map-top-open"));
}

TEST(DemoScreenshots, SignInCalendarWithMarkedDaysAndWithoutARecord) {
    for (bool withRecord : {true, false}) {
        AppHarness app({.approvedHall = true, .beforeLaunch = [](AppHarness&) { TextLayout::installMeasurer(); }});
        Renderer renderer;
        UserInformationManager::shardUIManager()->setUserSignData(
            withRecord ? std::optional<Json>(Json{{"sign_date", "2026-02-05,2026-02-12,2026-03-02"},
                                                  {"login_data", 1772413200},
                                                  {"sign_count", "3"}})
                       : std::nullopt);
        app.centerNav()->pushViewController(std::make_shared<SignViewController>(), false);
        app.advance(1);
        EXPECT_TRUE(drawnAs(renderer, withRecord ? "sign-in" : "sign-in-no-record"));
    }
}
