/*
 * Tests a navigation bar loaded from its nib: it arrives with a clear background and a hidden
 * separator, its title and right-button setters write straight into the controls, and taps run the
 * left and right callbacks only when they are set. Each test builds its own BarOnScreen, which
 * puts the bar on a visible window and settles the UI before any check runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"
#include "widgets/NavigationBar.h"

namespace {

// Members are built in declaration order, so the test process exists before the driver, screen,
// window and bar are made.
struct BarOnScreen {
    testing_support::TestProcess app;
    testing_support::UIDriver ui{app};
    std::shared_ptr<platform::ViewController> screen = std::make_shared<platform::ViewController>();
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
    std::shared_ptr<NavigationBar> bar = NavigationBar::viewFromNIB();
    BarOnScreen() {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        screen->view()->addSubview(bar);
        ui.settle();
    }
};

}  // namespace

TEST(NavigationBar, ComesFromItsNibClearWithTheSeparatorHidden) {
    BarOnScreen s;
    ASSERT_TRUE(s.bar);
    EXPECT_EQ(s.bar->backgroundColor(), platform::Color::clear());
    EXPECT_TRUE(s.bar->separateLine->isHidden());
    EXPECT_TRUE(s.bar->titleLabel && s.bar->rightBtn && s.bar->contentView && s.bar->arrowIV);
    // Each load builds a fresh bar, so a second load is never the one on screen.
    EXPECT_NE(NavigationBar::viewFromNIB(), s.bar);
}

TEST(NavigationBar, SettersGoStraightToTheControls) {
    BarOnScreen s;
    s.bar->setWkTitle("账户金库");
    s.bar->setWkRightStr("明细");
    EXPECT_EQ(s.bar->titleLabel->text(), "账户金库");
    EXPECT_EQ(s.bar->rightBtn->titleForState(platform::ControlStateNormal), "明细");
    EXPECT_TRUE(s.ui.isShowingText("账户金库"));
    s.bar->setIsRightBtnHidde(true);
    EXPECT_FALSE(s.ui.isShowingText("明细"));
    s.bar->setIsRightBtnHidde(false);
    EXPECT_TRUE(s.ui.isShowingText("明细"));
}

TEST(NavigationBar, TapsRunTheirCallbacksAndNothingWithoutOne) {
    BarOnScreen s;
    s.bar->setWkRightStr("明细");
    s.ui.settle();
    int left = 0, right = 0;
    // The tap hits the text, but with no callbacks set neither counter can move, so the checks
    // below start from zero.
    EXPECT_TRUE(s.ui.tapText("明细"));  // no callback yet: nothing happens
    s.bar->setLeftClick([&] { ++left; });
    s.bar->setRightClick([&] { ++right; });
    EXPECT_TRUE(s.ui.tapText("明细"));
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    // A point in the bar's left area where the back arrow sits; after setLeftClick(nullptr) the
    // same tap leaves left at 1.
    s.ui.tapAt({20, 42});  // the back arrow's place
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    s.bar->setLeftClick(nullptr);
    s.ui.tapAt({20, 42});
    EXPECT_EQ(left, 1);
}
