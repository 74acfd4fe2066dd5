#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"

namespace platform {

class RunLoop;

// A timer scheduled on the main run loop. The loop holds it until it is invalidated, like the
// phone's timers; a repeating timer that fell behind skips the ticks it missed.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    bool isValid() const { return valid_; }
    double fireDate() const { return fireDate_; }
    void invalidate();
    // Fires now (outside the schedule), as the phone's -fire does; a one-shot timer is then spent.
    void fire();

private:
    friend class RunLoop;
    Timer(RunLoop* loop, double interval, bool repeats, Callback cb)
        : loop_(loop), interval_(interval), repeats_(repeats), callback_(std::move(cb)) {}
    RunLoop* loop_;
    double interval_;
    bool repeats_;
    Callback callback_;
    bool valid_ = true;
    double fireDate_ = 0;
    std::uint64_t entry_ = 0;
};

// The one main run loop: posted work, delayed work, timers, and completions from other threads.
// With a virtual clock, advance() runs everything due in time order without sleeping; equal
// deadlines run in the order they were scheduled. With the system clock, run()/runFor() wait.
//
// The thread that made the loop is its main thread. Only post(), now(), dispatchBackground() and
// setWakeHandler() may be called from others; the rest stop the program when called off the main
// thread (in builds with assertions), since they touch the loop's state without a lock.
class RunLoop {
public:
    using Task = std::function<void()>;
    using TaskId = std::uint64_t;

    explicit RunLoop(std::shared_ptr<Clock> clock);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() { return *clock_; }
    double now() const { return clock_->now(); }

    // Any thread: run `task` on the main loop soon, after what was posted before.
    void post(Task task);
    // Main thread: run `task` once `delay` seconds from now (dispatch_after on the main queue).
    TaskId postAfter(double delay, Task task);
    void cancel(TaskId id);

    // Main thread: a timer that fires every `interval` seconds (first after one interval).
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Callback callback);

    // Background work (picture downloads): runs off the main thread and posts its result back.
    // With a virtual clock the work waits until drainWorkers() runs it on the caller's thread.
    void dispatchBackground(Task work);
    std::size_t drainWorkers();

    // ---- driving the loop
    // Runs posted work until none is left; does not move the clock.
    void runPending();
    // Virtual clock only: moves time forward by `seconds`, running all that falls due on the way.
    void advance(double seconds);
    // Waits (wall time) for completions posted from other threads until `done` holds or `limit`
    // seconds pass; the virtual clock does not move. Returns whether `done` held.
    bool runUntil(const std::function<bool()>& done, double limitSeconds);
    // System clock: runs until stop(). A nested run (a modal alert spinning the loop) is allowed.
    void run();
    void stop();
    // Runs what is due now, then waits at most `maxWait` for more; for hosts with their own waits.
    // Work posted while it runs is left for the next call, so a host that draws between calls
    // keeps drawing however fast other threads post.
    void runOnce(double maxWait);
    // Seconds until the next deadline (or `fallback` when none); 0 when work is waiting.
    double secondsUntilNextDeadline(double fallback) const;
    // Called from any thread that posted work, so a host blocked elsewhere (SDL) can wake up.
    void setWakeHandler(std::function<void()> handler);

    std::size_t pendingDeadlines() const;
    // Drops every posted task, delayed task, timer and background job still waiting (timers are
    // invalidated). The owning Process calls it first when it ends, so that what the work holds
    // is released while the Process and its single instances can still be reached.
    void discardPendingWork();
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Stops the program with a message naming `call` unless this is the main thread (in builds
    // with assertions).
    void requireMainThread(const char* call) const;

private:
    friend class Timer;
    struct Entry {
        double deadline;
        std::uint64_t seq;
        bool operator<(const Entry& o) const {
            return deadline < o.deadline || (deadline == o.deadline && seq < o.seq);
        }
    };
    struct Scheduled {
        double deadline;
        Task task;                      // one-shot work
        std::shared_ptr<Timer> timer;   // or a timer
    };

    std::uint64_t schedule(double deadline, Scheduled s);
    void unschedule(std::uint64_t seq);
    void rescheduleTimer(const std::shared_ptr<Timer>& timer, double base);
    bool runOneDue(double upTo);
    void fireTimer(const std::shared_ptr<Timer>& timer);

    std::shared_ptr<Clock> clock_;
    std::thread::id mainThread_;

    mutable std::mutex postedMutex_;
    std::condition_variable postedCv_;
    std::deque<Task> posted_;
    std::function<void()> wake_;

    std::set<Entry> deadlines_;
    std::map<std::uint64_t, Scheduled> entries_;
    std::uint64_t nextSeq_ = 1;

    void workerMain();
    void stopWorker();
    std::mutex workerMutex_;
    std::condition_variable workerCv_;
    std::deque<Task> workers_;
    std::thread workerThread_;
    bool workerQuit_ = false;
    void runDue();
    // Runs at most `most` posted tasks, oldest first.
    void runPosted(std::size_t most);
    std::size_t postedCount() const;
    void waitForWork(double maxWait);
    int stopAt_ = 0;  // the depth of the run asked to stop (0: none)
    int runDepth_ = 0;
};

}  // namespace platform
