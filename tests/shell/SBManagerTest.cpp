/*
 * Tests SBManager, a process-wide helper that builds scenes from a named storyboard and either
 * presents them on a given screen, bare or wrapped in a navigation controller, or pushes them onto
 * a given navigation stack, at once or after a delay. The tests register their own storyboard with
 * two scenes, put a navigation controller on a visible window, and move the clock through UIDriver
 * to check when delayed work lands.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"
#include "util/SBManager.h"

using platform::NavigationController;
using platform::ViewController;

namespace {

// Counts every SceneA constructed in the process, across tests, so checks compare before and after
// rather than absolute values.
int gScenesAMade = 0;
struct SceneA : ViewController {
    SceneA() { ++gScenesAMade; }
};
struct SceneB : ViewController {};

// A storyboard of the tests' own, beside the app's.
void defineScenes() {
    auto board = platform::Storyboard::define("ShellTestBoard");
    // Each factory call makes a new scene, which the distinct-instance check below relies on.
    board->registerScene("A", [] { return std::make_shared<SceneA>(); });
    board->registerScene("B", [] { return std::make_shared<SceneB>(); });
}

struct Screens {
    testing_support::TestProcess app;
    testing_support::UIDriver ui{app};
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> nav = NavigationController::withRoot(root);
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
    Screens() {
        defineScenes();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }
};

}  // namespace

TEST(SBManager, OneInstancePerProcessMakingNewScenesEachTime) {
    Screens s;
    auto manager = SBManager::sharedSBManager();
    EXPECT_EQ(SBManager::sharedSBManager(), manager);
    auto first = manager->getVCWithVCIdentifier("A", "ShellTestBoard");
    auto second = manager->getVCWithVCIdentifier("A", "ShellTestBoard");
    EXPECT_TRUE(std::dynamic_pointer_cast<SceneA>(first));
    EXPECT_NE(first, second);
    // An unknown identifier throws UIKitError rather than returning null.
    EXPECT_THROW(manager->getVCWithVCIdentifier("Missing", "ShellTestBoard"), platform::UIKitError);
}

TEST(SBManager, PresentsWrappedOrBareAtOnce) {
    Screens s;
    // true wraps the scene in a navigation controller; with no delay argument it is presented
    // before the call returns.
    SBManager::sharedSBManager()->storyboardWithName("ShellTestBoard", "A", true, s.root);
    auto presented = std::dynamic_pointer_cast<NavigationController>(s.root->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<SceneA>(presented->topViewController()));
    // presentedViewController is set at once, but the scene becomes the visible screen only after
    // the clock advances.
    s.ui.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<SceneA>(s.ui.visibleScreen()));

    // Dismissed without animation so the root can present again; false then presents SceneB bare.
    presented->dismissViewControllerAnimated(false);
    SBManager::sharedSBManager()->storyboardWithName("ShellTestBoard", "B", false, s.root);
    EXPECT_TRUE(std::dynamic_pointer_cast<SceneB>(s.root->presentedViewController()));
}

TEST(SBManager, DelayedPresentWaitsItsTimeAndTheEmptyIdentifierSchedulesNothing) {
    Screens s;
    auto deadlines = s.app.loop().pendingDeadlines();
    // An empty identifier schedules nothing, so the loop's pending deadlines stay as they were.
    SBManager::sharedSBManager()->storyboardWithName("ShellTestBoard", "", true, s.root, 0.3);
    EXPECT_EQ(s.app.loop().pendingDeadlines(), deadlines);

    SBManager::sharedSBManager()->storyboardWithName("ShellTestBoard", "B", true, s.root, 0.3);
    // 0.29 s is short of the 0.3 s delay, so nothing is presented; the next 0.01 s reaches it.
    s.ui.advance(0.29);
    EXPECT_FALSE(s.root->presentedViewController());
    s.ui.advance(0.01);
    auto presented = std::dynamic_pointer_cast<NavigationController>(s.root->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<SceneB>(presented->topViewController()));
}

TEST(SBManager, DelayedPushGoesOntoTheGivenStack) {
    Screens s;
    // The empty identifier schedules no push, so only the push of A lands and the stack grows from
    // 1 to 2.
    SBManager::sharedSBManager()->storyboardWithName("ShellTestBoard", "", s.nav, 0.3);
    SBManager::sharedSBManager()->storyboardWithName("ShellTestBoard", "A", s.nav, 0.3);
    s.ui.advance(0.29);
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
    s.ui.advance(1);
    ASSERT_EQ(s.nav->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SceneA>(s.nav->topViewController()));
}

TEST(SBManager, ADelayedPresentForAScreenThatWentIsDropped) {
    Screens s;
    auto gone = std::make_shared<ViewController>();
    SBManager::sharedSBManager()->storyboardWithName("ShellTestBoard", "A", true, gone, 0.3);
    // The target screen is released before the delay ends; the scheduled present then builds no
    // SceneA at all.
    gone.reset();
    int made = gScenesAMade;
    s.ui.advance(1);
    EXPECT_EQ(gScenesAMade, made);
}
