// The frames of a layer transition, read pixel by pixel: the guide's page turns show the old page
// leaving beside the new one arriving, never the black behind them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "account/WelcomeUserViewController.h"
#include "app/AppDelegate.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/AlertView.h"
#include "tests/support/AppHarness.h"

using platform::Bitmap;
using testing_support::AppHarness;

namespace {

struct Guide {
    Guide() : app({.firstLaunched = false, .beforeLaunch = [](AppHarness&) { platform::TextLayout::installMeasurer(); }}) {
        app.ui.layout();
    }
    // A swipe across the middle of the screen, `dx` points to the right.
    void swipe(double dx) { app.ui.drag({160 - dx / 2, 300}, {160 + dx / 2, 300}); }
    AppHarness app;
    platform::Renderer renderer;
};

bool near(Bitmap::Pixel a, Bitmap::Pixel b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

// Black pixels below the status bar, on a grid every 8 pixels.
double blackShare(const Bitmap& frame) {
    int black = 0, all = 0;
    for (int y = 48; y < frame.height(); y += 8) {
        for (int x = 0; x < frame.width(); x += 8, ++all) {
            auto p = frame.pixel(x, y);
            if (p.r < 16 && p.g < 16 && p.b < 16) ++black;
        }
    }
    return static_cast<double>(black) / all;
}

}  // namespace

TEST(TransitionFrames, AGuidePageTurnSlidesTheOldPageOutAsTheNewOneComesIn) {
    const struct {
        const char* what;
        double swipe;  // points to the right
        int oldShift;  // pixels the old page has moved at half time
    } turns[] = {
        {"to the next page", -200, -320},
        {"back to the first", 200, 320},
    };
    Guide g;
    g.swipe(-200);  // to page 2 first, so that both ways start from a page with a neighbour on each side
    g.app.advance(1);
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.what);
        auto before = g.renderer.renderScreen();
        g.swipe(turn.swipe);
        ASSERT_TRUE(g.app.delegate->welcomeUserView()->view()->layer().animationForKey(
            WelcomeUserViewController::kTransitionKey));
        std::vector<std::shared_ptr<Bitmap>> frames;
        for (int i = 0; i < 5; ++i) {
            frames.push_back(g.renderer.renderScreen());
            g.app.advance(WelcomeUserViewController::kTransitionDuration / 4);
        }
        auto after = g.renderer.renderScreen();
        for (const auto& frame : frames) EXPECT_LT(blackShare(*frame), 0.01);

        // Half way through, each page fills its half: the old one moved by half the screen, the new
        // one half way in.
        const auto& middle = *frames[2];
        const int y = 700, w = middle.width(), half = w / 2;
        for (int x = 20; x < w; x += 40) {
            const int oldX = x - turn.oldShift, newX = x + (turn.oldShift > 0 ? half : -half);
            if (oldX >= 0 && oldX < w) {
                EXPECT_TRUE(near(middle.pixel(x, y), before->pixel(oldX, y))) << "old page at x " << x;
            } else {
                ASSERT_TRUE(newX >= 0 && newX < w);
                EXPECT_TRUE(near(middle.pixel(x, y), after->pixel(newX, y))) << "new page at x " << x;
            }
        }
        EXPECT_FALSE(near(before->pixel(20, y), after->pixel(20, y))) << "the pages differ in colour";

        // The status bar stays where it is: where its texts and marks leave gaps, the bar's rows
        // show the pages, and nothing of the last frame's bar travels with the old one.
        for (int x = 120; x < w; x += 8) {
            if (x > 280 && x < 360) x = 360;  // the clock
            if (x > 500) break;               // the battery
            EXPECT_TRUE(near(middle.pixel(x, 20), middle.pixel(x, 60))) << "status bar row at x " << x;
        }
    }
}

// An alert dims the last frame before the page turns; the old page leaves as it was, undimmed.
TEST(TransitionFrames, TheOldLookLeavesWithoutTheAlertDrawnOverTheLastFrame) {
    Guide g;
    g.swipe(-200);
    g.app.advance(1);
    auto clean = g.renderer.renderScreen();
    auto alert = std::make_shared<platform::AlertView>("提示", "页面", std::weak_ptr<platform::AlertViewDelegate>{},
                                                       "好", std::vector<std::string>{});
    alert->show();
    g.app.advance(1);
    auto dimmed = g.renderer.renderScreen();
    const int y = 700;
    ASSERT_FALSE(near(dimmed->pixel(20, y), clean->pixel(20, y))) << "the alert dims the page";
    ASSERT_TRUE(g.app.ui.answerAlert("好"));
    g.swipe(-200);
    g.app.advance(WelcomeUserViewController::kTransitionDuration / 2);
    auto middle = g.renderer.renderScreen();
    for (int x = 20; x < middle->width() / 2 - 20; x += 40)
        EXPECT_TRUE(near(middle->pixel(x, y), clean->pixel(x + middle->width() / 2, y))) << "old page at x " << x;
}

// A renderer that never drew the page before has no old look to slide out: the new page shows at
// once, whole.
TEST(TransitionFrames, WithoutAnEarlierFrameTheNewLookShowsAtOnce) {
    Guide g;
    g.swipe(-200);
    auto during = g.renderer.renderScreen();
    g.app.advance(1);
    auto after = g.renderer.renderScreen();
    for (int y = 100; y < during->height(); y += 97)
        for (int x = 0; x < during->width(); x += 61)
            EXPECT_TRUE(near(during->pixel(x, y), after->pixel(x, y))) << x << "," << y;
}
