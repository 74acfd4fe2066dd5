// The first-launch guide: three pictures by swipes, the enter button on the last one, and the
// flag that skips the guide from the next launch on.
#include <gtest/gtest.h>

#include <filesystem>

#include "account/WelcomeUserViewController.h"
#include "app/AppDelegate.h"
#include "orders/StartViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "tests/support/AppHarness.h"

using testing_support::AppHarness;

namespace {

struct Guide {
    explicit Guide(AppHarness::Options options = {.firstLaunched = false}) : app(std::move(options)) { app.ui.layout(); }
    // A launch over a sandbox folder that outlives it.
    explicit Guide(const std::filesystem::path& home) : app(home, {.firstLaunched = false}) { app.ui.layout(); }
    AppHarness app;
    std::shared_ptr<WelcomeUserViewController> screen() const { return app.delegate->welcomeUserView(); }
    std::string picture() const { return screen()->bgImageView->image().name(); }
    // A finger across the middle of the screen, `dx` to the right and `dy` down.
    void swipe(double dx, double dy = 0) {
        app.ui.drag({160 - dx / 2, 240 - dy / 2}, {160 + dx / 2, 240 + dy / 2});
    }
    const platform::LayerAnimation* transition() const {
        return screen()->view()->layer().animationForKey(WelcomeUserViewController::kTransitionKey);
    }
};

}  // namespace

TEST(WelcomeUser, ThreePagesBySwipesWithPushTransitions) {
    Guide g;
    auto guide = g.screen();
    ASSERT_TRUE(guide);
    EXPECT_EQ(g.app.ui.visibleScreen(), guide);
    EXPECT_EQ(guide->showNum, 1);
    EXPECT_EQ(g.picture(), "guide_001.jpg");
    EXPECT_FALSE(guide->bgImageView->image().isEmpty());
    EXPECT_EQ(guide->bgImageView->frame(), (platform::Rect{0, 0, 320, 568}));
    EXPECT_TRUE(guide->enterButton->isHidden());

    struct Step {
        double dx, dy;
        int page;
        const char* subtype;  // none: no page change and no transition
    };
    const Step steps[] = {
        {60, 0, 1, nullptr},          // right on the first page
        {-120, 0, 2, "fromRight"},    // left
        {0, 150, 3, "fromRight"},     // straight down counts as a left swipe
        {-120, 0, 3, nullptr},        // left on the last page
        {120, 10, 2, "fromLeft"},     // right
        {-80, -200, 3, "fromRight"},  // up and left
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.dx << "," << s.dy);
        g.swipe(s.dx, s.dy);
        EXPECT_EQ(guide->showNum, s.page);
        EXPECT_EQ(g.picture(), "guide_00" + std::to_string(s.page) + ".jpg");
        EXPECT_EQ(guide->enterButton->isHidden(), s.page != 3);
        const auto* transition = g.transition();
        if (s.subtype) {
            ASSERT_TRUE(transition);
            EXPECT_EQ(transition->type, "push");
            EXPECT_EQ(transition->subtype, s.subtype);
            EXPECT_DOUBLE_EQ(transition->duration, 0.2);
            EXPECT_TRUE(transition->timingFunction.empty());
        } else {
            EXPECT_FALSE(transition);
        }
        g.app.advance(0.2);  // the transition has run its course before the next finger
        EXPECT_FALSE(g.transition());
    }
}

TEST(WelcomeUser, PicturesAndButtonFollowTheScreenHeight) {
    struct Case {
        double height;
        const char* first;
        const char* third;
        double buttonY;
    };
    const Case cases[] = {
        {480, "guide_01.jpg", "guide_03.jpg", 180},
        {499.9, "guide_01.jpg", "guide_03.jpg", 180},
        {500, "guide_001.jpg", "guide_003.jpg", 180},
        {568, "guide_001.jpg", "guide_003.jpg", 215},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        Guide g({.firstLaunched = false, .screen = {320, c.height}});
        EXPECT_EQ(g.picture(), c.first);
        EXPECT_EQ(g.screen()->enterButton->frame(), (platform::Rect{90, c.buttonY, 140, 40}));
        g.swipe(-100);
        g.swipe(-100);
        EXPECT_EQ(g.picture(), c.third);
    }
}

TEST(WelcomeUser, EnterButtonOpensTheMainWindowAndTheNextLaunchSkipsTheGuide) {
    const auto home = testing_support::TestProcess::makeTempHome();
    {
        Guide g(home);
        auto guide = g.screen();
        // Hidden, the button cannot be hit on the first pages.
        g.app.ui.tap(guide->enterButton);
        EXPECT_EQ(g.app.ui.visibleScreen(), guide);
        g.swipe(-100);
        g.swipe(-100);
        g.swipe(100);
        EXPECT_TRUE(guide->enterButton->isHidden());
        g.swipe(-100);

        ASSERT_TRUE(g.app.ui.tap(guide->enterButton));
        g.app.settle();
        EXPECT_TRUE(g.app.drawer());
        EXPECT_EQ(g.app.delegate->window()->rootViewController(), g.app.drawer());
        EXPECT_TRUE(g.app.delegate->window()->isKeyWindow());
        EXPECT_TRUE(std::dynamic_pointer_cast<StartViewController>(g.app.centerNav()->viewControllers().front()));
        EXPECT_TRUE(g.app.defaults().boolForKey(AppDelegate::kFirstLaunchedKey));
    }
    {
        // The harness stores no flag itself: what the guide stored is what this launch reads.
        AppHarness again(home, {.firstLaunched = false});
        EXPECT_FALSE(again.delegate->welcomeUserView());
        EXPECT_TRUE(again.drawer());
        EXPECT_EQ(again.delegate->window()->rootViewController(), again.drawer());
    }
    std::filesystem::remove_all(home);
}
