#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Process.h"
#include "tests/support/TestProcess.h"

using testing_support::TestProcess;

TEST(RunLoop, DelayedWorkRunsInDeadlineOrderAndEqualDeadlinesInPostingOrder) {
    TestProcess app;
    std::vector<std::string> order;
    auto& loop = app.loop();
    double start = loop.now();
    loop.postAfter(2.0, [&] { order.push_back("b@2"); });
    loop.postAfter(1.0, [&] { order.push_back("a@1"); });
    loop.postAfter(2.0, [&] { order.push_back("c@2"); });
    loop.post([&] { order.push_back("posted"); });
    app.advance(1.5);
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "a@1"}));
    app.advance(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "a@1", "b@2", "c@2"}));
    EXPECT_DOUBLE_EQ(loop.now(), start + 2.0);
}

TEST(RunLoop, WorkScheduledDuringAdvanceRunsWhenItFallsDue) {
    TestProcess app;
    auto& loop = app.loop();
    std::vector<double> seen;
    double start = loop.now();
    loop.postAfter(1.0, [&] {
        seen.push_back(loop.now() - start);
        loop.postAfter(1.1, [&] { seen.push_back(loop.now() - start); });
        loop.post([&] { seen.push_back(-1); });
    });
    app.advance(5);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 1.0, 1e-6);
    EXPECT_EQ(seen[1], -1);
    EXPECT_NEAR(seen[2], 2.1, 1e-6);
}

TEST(RunLoop, RepeatingTimerTicksOnItsGridAndStopsWhenInvalidatedFromItsOwnCallback) {
    TestProcess app;
    int ticks = 0;
    auto timer = app.loop().scheduleTimer(30.0, true, [&](platform::Timer& t) {
        if (++ticks == 3) t.invalidate();
    });
    app.advance(29.999);
    EXPECT_EQ(ticks, 0);
    app.advance(0.001);
    EXPECT_EQ(ticks, 1);
    app.advance(300);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(app.loop().pendingDeadlines(), 0u);
}

TEST(RunLoop, CancelledAndInvalidatedWorkNeverRuns) {
    TestProcess app;
    bool ran = false;
    auto id = app.loop().postAfter(1.0, [&] { ran = true; });
    auto timer = app.loop().scheduleTimer(1.0, false, [&](platform::Timer&) { ran = true; });
    app.loop().cancel(id);
    timer->invalidate();
    app.advance(10);
    EXPECT_FALSE(ran);
}

TEST(RunLoop, OneShotTimerFiresOnceAndIsSpent) {
    TestProcess app;
    int fired = 0;
    auto timer = app.loop().scheduleTimer(0.5, false, [&](platform::Timer&) { ++fired; });
    app.advance(10);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST(RunLoop, CompletionsFromOtherThreadsArriveWithoutMovingTheClock) {
    TestProcess app;
    auto& loop = app.loop();
    double before = loop.now();
    bool done = false;
    std::thread other([&] { loop.post([&] { done = true; }); });
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 5.0));
    other.join();
    EXPECT_EQ(loop.now(), before);
}

TEST(RunLoop, BackgroundWorkWaitsForDrainAndPostsItsResultBack) {
    TestProcess app;
    auto& loop = app.loop();
    std::vector<std::string> steps;
    loop.dispatchBackground([&] {
        steps.push_back("work");
        loop.post([&] { steps.push_back("result on main"); });
    });
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(loop.drainWorkers(), 1u);
    loop.runPending();
    EXPECT_EQ(steps, (std::vector<std::string>{"work", "result on main"}));
}

namespace {

// Wall time that a test sets by hand: the loop treats it as a real clock (no advance()).
class ManualClock final : public platform::Clock {
public:
    double now() const override { return now_; }
    bool isVirtual() const override { return false; }
    double now_ = 1000.0;
};

}  // namespace

TEST(RunLoop, NestedRunStopsOnlyTheInnermostRun) {
    TestProcess app;
    auto& loop = app.loop();
    std::vector<std::string> steps;
    std::atomic<bool> nestedReturned{false};
    // The outer run's stop arrives later, from another thread: the outer run must keep waiting for it.
    std::thread other([&] {
        while (!nestedReturned) std::this_thread::yield();
        loop.post([&] {
            steps.push_back("outer still running");
            loop.stop();
        });
    });
    loop.post([&] {
        steps.push_back("outer task");
        loop.post([&] {
            steps.push_back("inside nested run");
            loop.stop();
        });
        loop.run();  // a modal alert spinning the loop
        steps.push_back("nested run returned");
        nestedReturned = true;
    });
    loop.run();
    other.join();
    EXPECT_EQ(steps, (std::vector<std::string>{"outer task", "inside nested run", "nested run returned",
                                               "outer still running"}));
}

TEST(RunLoop, RealClockSkipsMissedRepeatingTicks) {
    auto clock = std::make_shared<ManualClock>();
    platform::Process process({clock, TestProcess::makeTempHome()});
    auto& loop = process.runLoop();
    std::vector<double> ticks;
    auto timer = loop.scheduleTimer(30.0, true, [&](platform::Timer&) { ticks.push_back(clock->now_); });
    clock->now_ = 1095.0;  // the host was busy for three intervals
    loop.runOnce(0);
    EXPECT_EQ(ticks, (std::vector<double>{1095.0}));  // one tick, not a burst of three
    EXPECT_DOUBLE_EQ(timer->fireDate(), 1120.0);     // back on the original grid
    clock->now_ = 1119.0;
    loop.runOnce(0);
    EXPECT_EQ(ticks.size(), 1u);
    clock->now_ = 1120.0;
    loop.runOnce(0);
    EXPECT_EQ(ticks.size(), 2u);
    timer->invalidate();
    std::filesystem::remove_all(process.homeDirectory());
}

// A host draws between passes of the loop: work that keeps posting more (a task that posts again,
// a stream's reader asking for its next delivery) must not keep a pass from ending.
TEST(RunLoop, AHostsPassEndsWhileWorkKeepsBeingPosted) {
    auto clock = std::make_shared<ManualClock>();
    platform::Process process({clock, TestProcess::makeTempHome()});
    auto& loop = process.runLoop();
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        loop.post(again);
    };
    loop.post(again);
    int due = 0;
    loop.postAfter(0, [&] { ++due; });
    loop.runOnce(0);
    EXPECT_EQ(due, 1);     // what is due still runs in the pass
    EXPECT_GE(runs, 1);
    EXPECT_LE(runs, 4);  // a pass runs what was posted before it began, and again after each due task
    const int before = runs;
    loop.runOnce(0);
    EXPECT_GT(runs, before);  // the work left goes on in the next pass

    loop.discardPendingWork();
    std::filesystem::remove_all(process.homeDirectory());
}

TEST(RunLoop, TimerOutlivingItsLoopIsHarmless) {
    std::shared_ptr<platform::Timer> timer;
    {
        TestProcess app;
        timer = app.loop().scheduleTimer(1.0, true, [](platform::Timer&) {});
    }
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
}

TEST(RunLoop, WorkLeftAtExitIsDroppedWhileItsProcessIsStillCurrent) {
    // Pending work holds objects whose destructors reach the process (a screen removing its
    // observers, a holder invalidating its timer): they must find their own process, whole.
    struct Screen {
        platform::Process* expected;
        int* seenCurrent;
        ~Screen() {
            if (platform::Process::exists() && &platform::Process::current() == expected) ++*seenCurrent;
            platform::mainLoop().postAfter(1.0, [] {});  // must not land in a half-destroyed loop
        }
    };
    int seenCurrent = 0;
    {
        TestProcess app;
        auto& loop = app.loop();
        auto timer = loop.scheduleTimer(5.0, true, [s = std::make_shared<Screen>(&app.process(), &seenCurrent)](platform::Timer&) {});
        loop.postAfter(3.0, [s = std::make_shared<Screen>(&app.process(), &seenCurrent)] {});
        loop.post([s = std::make_shared<Screen>(&app.process(), &seenCurrent)] {});
        loop.dispatchBackground([s = std::make_shared<Screen>(&app.process(), &seenCurrent)] {});
    }
    EXPECT_EQ(seenCurrent, 4);
}

// What the loop keeps without a lock is the main thread's: a call from another thread is a fault
// that stops the program at once, where it would otherwise race and corrupt the loop now and then.
TEST(RunLoopDeathTest, MainOnlyCallsFromAnotherThreadStopTheProgram) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled out of builds without assertions";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::pair<const char*, std::function<void(platform::RunLoop&)>>> calls = {
        {"RunLoop::postAfter", [](platform::RunLoop& loop) { loop.postAfter(1, [] {}); }},
        {"RunLoop::scheduleTimer",
         [](platform::RunLoop& loop) { loop.scheduleTimer(1, false, [](platform::Timer&) {}); }},
        {"RunLoop::runPending", [](platform::RunLoop& loop) { loop.runPending(); }},
        {"Process::current", [](platform::RunLoop&) { platform::Process::current(); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_DEATH(
            {
                TestProcess app;
                std::thread other([&] { call(app.loop()); });
                other.join();
            },
            std::string(name) + " was called off the main thread")
            << name;
    }
}

TEST(RunLoop, AWorkerOfARealLoopReportsThroughTheLoopItWasHanded) {
    auto home = testing_support::TestProcess::makeTempHome();
    {
        platform::Process process({std::make_shared<platform::SystemClock>(), home});
        auto& loop = process.runLoop();
        std::thread::id ranOn, reportedOn;
        bool reported = false;
        loop.dispatchBackground([&loop, &ranOn, &reportedOn, &reported] {
            ranOn = std::this_thread::get_id();
            loop.post([&] {
                reportedOn = std::this_thread::get_id();
                reported = true;
            });
        });
        ASSERT_TRUE(loop.runUntil([&] { return reported; }, 20));
        EXPECT_NE(ranOn, std::this_thread::get_id());
        EXPECT_EQ(reportedOn, std::this_thread::get_id());
    }
    std::filesystem::remove_all(home);
}
