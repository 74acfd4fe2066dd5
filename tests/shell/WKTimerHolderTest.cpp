/*
 * Tests WKTimerHolder, which owns one main-loop timer at a time and calls its delegate's
 * onWKTimerFired on each tick. TestProcess::advance drives the clock, so ticks land at exact
 * times. The tests check repeating and one-shot timing, that starting again replaces the running
 * timer, that stopping or destroying the holder removes its deadline from the loop, and that the
 * delegate may restart or destroy the holder from inside a tick.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/TestProcess.h"
#include "util/WKTimerHolder.h"

using testing_support::TestProcess;

namespace {

struct Recorder : WKTimerHolderDelegate {
    std::vector<double> ticks;
    std::function<void(WKTimerHolder&)> onTick;
    void onWKTimerFired(WKTimerHolder& holder) override {
        // Records the loop's clock at each tick so tests can check exact fire times; onTick lets a
        // test act on the holder mid-tick.
        ticks.push_back(platform::mainLoop().now());
        if (onTick) onTick(holder);
    }
};

}  // namespace

TEST(WKTimerHolder, RepeatingTimerTicksOnEachIntervalUntilStopped) {
    TestProcess app;
    double start = app.loop().now();
    auto delegate = std::make_shared<Recorder>();
    WKTimerHolder holder;
    holder.startTimer(30.0, true, delegate);
    app.advance(29.9);
    EXPECT_TRUE(delegate->ticks.empty());
    // 29.9 s is short of the 30 s interval and the next 0.1 s reaches it; 60 more seconds add
    // ticks at 60 and 90, three in all.
    app.advance(0.1);
    ASSERT_EQ(delegate->ticks.size(), 1u);
    EXPECT_DOUBLE_EQ(delegate->ticks[0] - start, 30.0);
    app.advance(60);
    EXPECT_EQ(delegate->ticks.size(), 3u);

    holder.stopTimer();
    EXPECT_FALSE(holder.isRunning());
    EXPECT_EQ(holder.timerDelegate(), nullptr);
    app.advance(300);
    EXPECT_EQ(delegate->ticks.size(), 3u);
    // Stopping clears the delegate and leaves no deadline in the loop.
    EXPECT_EQ(app.loop().pendingDeadlines(), 0u);
}

TEST(WKTimerHolder, OneShotTicksOnceAndLeavesTheHolderIdleWithItsDelegate) {
    TestProcess app;
    auto delegate = std::make_shared<Recorder>();
    WKTimerHolder holder;
    bool runningDuringTick = true;
    delegate->onTick = [&](WKTimerHolder& h) { runningDuringTick = h.isRunning(); };
    holder.startTimer(1.0, false, delegate);
    app.advance(10);
    EXPECT_EQ(delegate->ticks.size(), 1u);
    // A one-shot is already idle when its delegate runs, which lets the delegate start another
    // from the tick; unlike after stopTimer, the delegate is kept.
    EXPECT_FALSE(runningDuringTick);
    EXPECT_FALSE(holder.isRunning());
    EXPECT_EQ(holder.timerDelegate(), delegate);
}

TEST(WKTimerHolder, DelegateMayStartANewOneShotFromItsTick) {
    TestProcess app;
    double start = app.loop().now();
    auto delegate = std::make_shared<Recorder>();
    WKTimerHolder holder;
    delegate->onTick = [&](WKTimerHolder& h) {
        if (delegate->ticks.size() < 3) h.startTimer(2.0, false, delegate);
    };
    holder.startTimer(1.0, false, delegate);
    app.advance(20);
    ASSERT_EQ(delegate->ticks.size(), 3u);
    // Ticks fall at 1, then 1 + 2 = 3, then 3 + 2 = 5; the third starts nothing because
    // ticks.size() is already 3.
    EXPECT_DOUBLE_EQ(delegate->ticks[2] - start, 5.0);
    EXPECT_FALSE(holder.isRunning());
}

TEST(WKTimerHolder, RestartReplacesTheRunningTimerInsteadOfAddingOne) {
    TestProcess app;
    double start = app.loop().now();
    auto delegate = std::make_shared<Recorder>();
    WKTimerHolder holder;
    holder.startTimer(1.0, true, delegate);
    app.advance(0.5);
    holder.startTimer(1.0, true, delegate);
    app.advance(3.0);
    // The restart at 0.5 drops the first timer, so ticks fall at 1.5, 2.5 and 3.5 and never at 1,
    // 2 or 3.
    EXPECT_EQ(delegate->ticks, (std::vector<double>{start + 1.5, start + 2.5, start + 3.5}));
}

TEST(WKTimerHolder, StopOnAnIdleHolderIsHarmlessAndStartWorksAfterwards) {
    TestProcess app;
    auto delegate = std::make_shared<Recorder>();
    WKTimerHolder holder;
    holder.stopTimer();
    holder.stopTimer();
    holder.startTimer(1.0, true, delegate);
    app.advance(2);
    EXPECT_EQ(delegate->ticks.size(), 2u);
}

TEST(WKTimerHolder, KeepsTickingSilentlyWhenItsDelegateIsGone) {
    TestProcess app;
    auto delegate = std::make_shared<Recorder>();
    WKTimerHolder holder;
    holder.startTimer(1.0, true, delegate);
    app.advance(1);
    delegate.reset();
    app.advance(5);
    EXPECT_TRUE(holder.isRunning());
    // The holder keeps its one repeating deadline after the delegate is freed; the ticks reach no
    // one.
    EXPECT_EQ(app.loop().pendingDeadlines(), 1u);
}

TEST(WKTimerHolder, TimerStopsWhenItsHolderGoes) {
    TestProcess app;
    auto delegate = std::make_shared<Recorder>();
    {
        auto holder = std::make_unique<WKTimerHolder>();
        holder->startTimer(1.0, true, delegate);
        app.advance(1);
    }
    app.advance(10);
    EXPECT_EQ(delegate->ticks.size(), 1u);
    // Destroying the holder cancels its timer: one tick before, none after, and no deadline left.
    EXPECT_EQ(app.loop().pendingDeadlines(), 0u);
}

TEST(WKTimerHolder, DelegateMayDestroyTheHolderFromItsTick) {
    TestProcess app;
    auto delegate = std::make_shared<Recorder>();
    auto holder = std::make_unique<WKTimerHolder>();
    // Resetting the unique_ptr inside the tick destroys the holder while its timer fires; the
    // checks show one tick and no deadline left.
    delegate->onTick = [&](WKTimerHolder&) { holder.reset(); };
    holder->startTimer(1.0, true, delegate);
    app.advance(5);
    EXPECT_EQ(delegate->ticks.size(), 1u);
    EXPECT_EQ(app.loop().pendingDeadlines(), 0u);
}
