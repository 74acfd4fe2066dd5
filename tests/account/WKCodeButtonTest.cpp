/*
 * Tests a countdown button. A tap disables it and starts a one-second timer; the timer rewrites
 * the title to the seconds left, from 30s down to 1s, and the 31st tick restores the idle title
 * and enables the button again. The fixture keeps one button on the simulated main loop, and hang
 * adds SpecialBlock actions keyed by a time value, recording how long after the tap each one ran.
 * The tests cover timed actions, a click block that can veto a tap, an end block that can restart,
 * a restart by code, and a button released while counting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/WKCodeButton.h"
#include "tests/support/TestProcess.h"

using testing_support::TestProcess;

namespace {

struct CountdownTest : ::testing::Test {
    TestProcess app;
    std::shared_ptr<WKCodeButton> button = std::make_shared<WKCodeButton>(platform::Rect{0, 0, 100, 40});
    // (time after the tap, specialTime) of every action run.
    std::vector<std::pair<double, std::uint64_t>> ran;
    // Main-loop time of the last tap, so ran records seconds since that tap.
    double tappedAt = 0;

    void hang(std::uint64_t time) {
        // Each hung action records its own time value and how long after the tap it ran.
        button->specialOperationArray.push_back(std::make_shared<SpecialBlock>(time, [this, time] {
            ran.emplace_back(platform::mainLoop().now() - tappedAt, time);
        }));
    }
    void tap() {
        tappedAt = platform::mainLoop().now();
        // Sends the control event straight to the button, as a finger lifting inside it would.
        button->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    }
    std::string title() const { return *button->titleForState(platform::ControlStateNormal); }
};

}  // namespace

TEST_F(CountdownTest, CreatedIdleWithItsTitle) {
    EXPECT_EQ(title(), "获取验证码");
    EXPECT_EQ(button->titleLabel()->text(), "获取验证码");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isCounting());
    EXPECT_EQ(button->maxTime, 30u);
    EXPECT_TRUE(button->specialOperationArray.empty());
}

TEST_F(CountdownTest, ThirtyTicksOfSecondsLeftThenEnabledOnTheThirtyFirst) {
    tap();
    // At the tap: disabled and counting, the title not touched yet.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isCounting());
    EXPECT_EQ(title(), "获取验证码");

    app.advance(0.999);
    EXPECT_EQ(title(), "获取验证码");
    for (int k = 1; k <= 30; ++k) {
        // The first pass moves 0.001 s to land exactly on 1 s, and the rest move 1 s each, so tick
        // k falls at k seconds.
        app.advance(k == 1 ? 0.001 : 1.0);
        // Tick k shows 31 − k: tick 1 shows 30s and tick 30 shows 1s, while count equals k.
        EXPECT_EQ(title(), std::to_string(31 - k) + "s") << "tick " << k;
        EXPECT_EQ(button->titleLabel()->text(), title());
        EXPECT_FALSE(button->isEnabled()) << "tick " << k;
        EXPECT_TRUE(button->isCounting());
        EXPECT_EQ(button->count, static_cast<std::uint64_t>(k));
    }
    app.advance(1.0);  // 31 s
    EXPECT_EQ(title(), "获取验证码");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isCounting());
    EXPECT_FALSE(button->timerHolder->isRunning());

    app.advance(10);
    EXPECT_EQ(title(), "获取验证码");
    // The timer has stopped, so ten more seconds add no tick and count stays at 31.
    EXPECT_EQ(button->count, 31u);
}

TEST_F(CountdownTest, TimedActionsLandOnTheirTicksOncePerCountdownInOrderAdded) {
    for (std::uint64_t time : {20u, 28u, 0u, 29u, 30u, 20u}) hang(time);
    int secondTwenty = 0;
    button->specialOperationArray.push_back(std::make_shared<SpecialBlock>(20, [&] { ++secondTwenty; }));

    tap();
    app.advance(40);
    // An action with time t runs on tick 29 − t: 28 at 1 s, 20 at 9 s, 0 at 29 s. 29 and 30 fall
    // on no tick, and the two hung 20s run in the order they were added.
    const std::vector<std::pair<double, std::uint64_t>> expected = {{1.0, 28}, {9.0, 20}, {9.0, 20}, {29.0, 0}};
    ASSERT_EQ(ran.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(ran[i].first, expected[i].first, 1e-9) << i;
        EXPECT_EQ(ran[i].second, expected[i].second) << i;
    }
    EXPECT_EQ(secondTwenty, 1);

    // A second countdown runs them again, on the same ticks.
    ran.clear();
    tap();
    app.advance(31);
    EXPECT_EQ(ran.size(), expected.size());
    EXPECT_EQ(secondTwenty, 2);
}

TEST_F(CountdownTest, ClickBlockDecidesWhetherATapStartsTheCountdown) {
    bool allow = false;
    int asked = 0;
    // A false answer vetoes the tap: the button stays enabled and never starts counting.
    button->setClickBlock([&] {
        ++asked;
        return allow;
    });
    tap();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isCounting());
    EXPECT_FALSE(button->countStartBlockFinished());
    app.advance(5);
    EXPECT_EQ(title(), "获取验证码");

    allow = true;
    tap();
    EXPECT_TRUE(button->isCounting());
    EXPECT_FALSE(button->isEnabled());
    app.advance(1);
    EXPECT_EQ(title(), "30s");
}

TEST_F(CountdownTest, CountEndBlockRestartsOnTheLastTickWhereTimeTwentyNineRuns) {
    int ends = 0;
    // Returns true only the first time, so the first end restarts the countdown and the second
    // lets it finish.
    button->setCountEndBlock([&] { return ++ends == 1; });
    hang(29);
    tap();
    app.advance(31);
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(ran.size(), 1u);
    // The restart at 31 s puts count back to 0. That is the one tick on which the time-29 action
    // runs, since 28 ran at count 1 and 0 ran at count 29.
    EXPECT_NEAR(ran[0].first, 31.0, 1e-9);
    EXPECT_TRUE(button->isCounting());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->count, 0u);
    // The new countdown's first tick comes one second after the restart.
    app.advance(1);
    EXPECT_EQ(title(), "30s");
    app.advance(30);
    // One second to the first tick plus thirty more reaches the second end, which returns false
    // and leaves the button idle.
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(title(), "获取验证码");
}

TEST_F(CountdownTest, AStartByCodeWhileCountingBeginsAgainWithoutAddingTicks) {
    tap();
    app.advance(5.5);
    // Five ticks by 5.5 s leave 31 − 5 = 26 seconds.
    EXPECT_EQ(title(), "26s");
    button->setCountStartBlockFinished(true);
    EXPECT_EQ(button->count, 0u);
    app.advance(0.5);
    EXPECT_EQ(title(), "26s");  // the old timer is gone: no tick at 6 s
    app.advance(0.5);
    // The new timer started at 5.5 s, so its first tick is at 6.5 s and shows 30s again.
    EXPECT_EQ(title(), "30s");
}

TEST_F(CountdownTest, AButtonThatGoesWhileCountingGetsNoMoreTicks) {
    int ticks = 0;
    hang(28);
    button->specialOperationArray.back()->specialBlock = [&] { ++ticks; };
    tap();
    // Releases the fixture's reference mid-count; forty seconds later the action hung on time 28
    // has still not run.
    button.reset();
    app.advance(40);
    EXPECT_EQ(ticks, 0);
}
