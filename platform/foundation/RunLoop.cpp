/*
 * Runs work on the thread that created it. Tasks posted from any thread wait in a locked queue;
 * delayed tasks and timers sit in a deadline-ordered set, with their entries in a map keyed by
 * sequence number; background work goes to one lazily started worker thread. Hosts drive the loop
 * through run, runOnce or runDue, while tests on a virtual clock drive it through advance, which
 * moves the clock to each deadline as it fires. Timers and the loop share state: the loop
 * schedules, reschedules and unschedules a timer's entry, and clears every timer when pending work
 * is discarded.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace platform {

// An entry of 0 means nothing is scheduled. A null loop_ means discardPendingWork has already
// detached the timer, so a late call only clears the timer's own state.
void Timer::invalidate() {
    if (!valid_) return;
    if (loop_) loop_->requireMainThread("Timer::invalidate");
    valid_ = false;
    if (loop_ && entry_) loop_->unschedule(entry_);
    entry_ = 0;
    callback_ = nullptr;  // drop what the callback holds, as the phone releases the target
}

void Timer::fire() {
    if (!valid_) return;
    if (loop_) loop_->requireMainThread("Timer::fire");
    // Holding self keeps the timer alive while its callback runs, even if the callback drops the
    // last outside reference; the callback is copied because invalidate() resets callback_
    // mid-call.
    auto self = shared_from_this();
    auto cb = callback_;
    if (cb) cb(*this);
    if (!repeats_) invalidate();
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)), mainThread_(std::this_thread::get_id()) {}

RunLoop::~RunLoop() { discardPendingWork(); }

// Only debug builds check; release builds accept any thread unchecked.
void RunLoop::requireMainThread(const char* call) const {
#ifndef NDEBUG
    if (isMainThread()) return;
    std::fprintf(stderr, "%s was called off the main thread: only post() may come from other threads\n", call);
    std::abort();
#else
    (void)call;
#endif
}

// The flag is set under the worker mutex so the worker's wait predicate cannot miss it. The worker
// returns at its next check without taking further work, so queued work stays in workers_.
void RunLoop::stopWorker() {
    {
        std::lock_guard lock(workerMutex_);
        workerQuit_ = true;
    }
    workerCv_.notify_all();
    if (workerThread_.joinable()) workerThread_.join();
}

// The timer callbacks are moved into a local vector, so they are destroyed at the end of the
// round, after the loop's containers are already empty. Timers held elsewhere survive, but
// invalid.
void RunLoop::discardPendingWork() {
    requireMainThread("RunLoop::discardPendingWork");
    stopWorker();
    // Releasing a task can run destructors that post or schedule again; those are dropped on the
    // next round. Each round takes the containers out first, so such calls see a consistent loop.
    for (int round = 0; round < 16; ++round) {
        std::deque<Task> posted, workers;
        std::map<std::uint64_t, Scheduled> entries;
        std::vector<Timer::Callback> callbacks;
        {
            std::lock_guard lock(postedMutex_);
            posted.swap(posted_);
        }
        {
            std::lock_guard lock(workerMutex_);
            workers.swap(workers_);
        }
        entries.swap(entries_);
        deadlines_.clear();
        for (auto& [seq, scheduled] : entries) {
            if (!scheduled.timer) continue;
            Timer& timer = *scheduled.timer;
            timer.loop_ = nullptr;  // a late invalidate() is harmless
            timer.valid_ = false;
            timer.entry_ = 0;
            callbacks.push_back(std::move(timer.callback_));
            timer.callback_ = nullptr;
        }
        if (posted.empty() && workers.empty() && entries.empty()) return;
    }
}

// The wake handler is copied under the lock and called outside it. It is skipped on the main
// thread, which finds the queue itself on its next pass.
void RunLoop::post(Task task) {
    std::function<void()> wake;
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(task));
        wake = wake_;
    }
    postedCv_.notify_all();
    if (wake && !isMainThread()) wake();
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(postedMutex_);
    wake_ = std::move(handler);
}

// Each call takes a new sequence number; it keeps equal deadlines apart in the set and is the
// handle that unschedule and cancel take.
std::uint64_t RunLoop::schedule(double deadline, Scheduled s) {
    auto seq = nextSeq_++;
    s.deadline = deadline;
    deadlines_.insert(Entry{deadline, seq});
    entries_.emplace(seq, std::move(s));
    return seq;
}

void RunLoop::unschedule(std::uint64_t seq) {
    auto it = entries_.find(seq);
    if (it == entries_.end()) return;
    deadlines_.erase(Entry{it->second.deadline, seq});
    entries_.erase(it);
}

RunLoop::TaskId RunLoop::postAfter(double delay, Task task) {
    requireMainThread("RunLoop::postAfter");
    return schedule(now() + std::max(0.0, delay), Scheduled{0, std::move(task), nullptr});
}

void RunLoop::cancel(TaskId id) {
    requireMainThread("RunLoop::cancel");
    unschedule(id);
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Callback callback) {
    requireMainThread("RunLoop::scheduleTimer");
    // The phone treats a non-positive interval as 0.1 ms; keep that so a zero never spins.
    if (!(interval > 0)) interval = 0.0001;
    std::shared_ptr<Timer> timer(new Timer(this, interval, repeats, std::move(callback)));
    rescheduleTimer(timer, now());
    return timer;
}

void RunLoop::rescheduleTimer(const std::shared_ptr<Timer>& timer, double base) {
    timer->fireDate_ = base + timer->interval_;
    timer->entry_ = schedule(timer->fireDate_, Scheduled{0, nullptr, timer});
}

// The next tick is scheduled before the callback runs, so a callback that invalidates the timer
// removes that new entry. Example: interval 1, fireDate 10, now 13.5 gives next 11, then 11 +
// ceil(2.5) = 14. The second check catches rounding that lands exactly on now.
void RunLoop::fireTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer->valid_) return;
    if (timer->repeats_) {
        // Next tick on the original grid; ticks that already passed are skipped, not burst.
        double next = timer->fireDate_ + timer->interval_;
        double t = now();
        if (next <= t) next += std::ceil((t - next) / timer->interval_ + 1e-9) * timer->interval_;
        if (next <= t) next += timer->interval_;
        timer->fireDate_ = next;
        timer->entry_ = schedule(next, Scheduled{0, nullptr, timer});
    } else {
        timer->entry_ = 0;
    }
    auto cb = timer->callback_;
    if (cb) cb(*timer);
    if (!timer->repeats_) timer->invalidate();
}

void RunLoop::runPending() {
    requireMainThread("RunLoop::runPending");
    runPosted(std::numeric_limits<std::size_t>::max());
}

// The lock is released before the task runs, so the task may post again; such tasks run in this
// same call while `most` allows.
void RunLoop::runPosted(std::size_t most) {
    for (; most > 0; --most) {
        Task task;
        {
            std::lock_guard lock(postedMutex_);
            if (posted_.empty()) return;
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        task();
    }
}

std::size_t RunLoop::postedCount() const {
    std::lock_guard lock(postedMutex_);
    return posted_.size();
}

// Pops only the earliest deadline, if due. With a virtual clock, the clock is first moved to that
// deadline, so the task sees now() equal to its deadline.
bool RunLoop::runOneDue(double upTo) {
    if (deadlines_.empty()) return false;
    auto first = *deadlines_.begin();
    if (first.deadline > upTo) return false;
    deadlines_.erase(deadlines_.begin());
    auto it = entries_.find(first.seq);
    if (it == entries_.end()) return true;
    Scheduled s = std::move(it->second);
    entries_.erase(it);
    if (clock_->isVirtual() && first.deadline > now())
        static_cast<VirtualClock&>(*clock_).set(first.deadline);
    if (s.timer) fireTimer(s.timer);
    else if (s.task) s.task();
    return true;
}

// Example: now 5, advance(2), with a task due at 6 that posts something due at 6.5. Both run, each
// at its own time, and the clock ends at 7. Posted work is drained after each due item.
void RunLoop::advance(double seconds) {
    if (!clock_->isVirtual()) throw std::logic_error("RunLoop::advance needs a virtual clock");
    requireMainThread("RunLoop::advance");
    double target = now() + std::max(0.0, seconds);
    runPending();
    while (runOneDue(target)) runPending();
    static_cast<VirtualClock&>(*clock_).set(target);
    runPending();
}

// With a virtual clock, deadlines are not run here, only posted work; only advance moves virtual
// time. Otherwise the wait ends at the next deadline, at the time limit, or at a post.
bool RunLoop::runUntil(const std::function<bool()>& done, double limitSeconds) {
    requireMainThread("RunLoop::runUntil");
    using steady = std::chrono::steady_clock;
    auto end = steady::now() + std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(limitSeconds));
    for (;;) {
        runPending();
        if (!clock_->isVirtual())
            while (runOneDue(now())) runPending();
        if (done()) return true;
        std::unique_lock lock(postedMutex_);
        if (!posted_.empty()) continue;
        auto wakeAt = end;
        if (!clock_->isVirtual() && !deadlines_.empty()) {
            auto next = steady::now() + std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(
                                            std::max(0.0, deadlines_.begin()->deadline - now())));
            wakeAt = std::min(wakeAt, next);
        }
        if (steady::now() >= end) return done();
        postedCv_.wait_until(lock, wakeAt, [&] { return !posted_.empty(); });
    }
}

// Returns 0 while posted work is waiting, so waitForWork returns at once.
double RunLoop::secondsUntilNextDeadline(double fallback) const {
    requireMainThread("RunLoop::secondsUntilNextDeadline");
    {
        std::lock_guard lock(postedMutex_);
        if (!posted_.empty()) return 0;
    }
    if (deadlines_.empty()) return fallback;
    return std::max(0.0, deadlines_.begin()->deadline - now());
}

void RunLoop::runDue() {
    // A host's pass runs what was posted before it began and what is due by then. What is posted
    // meanwhile (a task that posts again, a stream that keeps posting from its thread) waits for
    // the next pass, so that the host gets back to its events and its screen in between.
    runPosted(postedCount());
    const double upTo = now();
    while (runOneDue(upTo)) runPosted(postedCount());
}

// The wait is the lesser of maxWait and the time to the next deadline; a post ends it early.
void RunLoop::waitForWork(double maxWait) {
    double wait = std::min(maxWait, secondsUntilNextDeadline(maxWait));
    if (wait <= 0) return;
    std::unique_lock lock(postedMutex_);
    postedCv_.wait_for(lock, std::chrono::duration<double>(wait), [&] { return !posted_.empty(); });
}

void RunLoop::runOnce(double maxWait) {
    requireMainThread("RunLoop::runOnce");
    runDue();
    waitForWork(maxWait);
    runDue();
}

// Example: an inner run at depth 2 calls stop(), which sets stopAt_ to 2. The inner run breaks and
// resets stopAt_ to 0, so the outer run at depth 1 keeps going.
void RunLoop::run() {
    // stop() ends the innermost run only; the run around it goes on until its own stop().
    requireMainThread("RunLoop::run");
    int depth = ++runDepth_;
    for (;;) {
        runDue();
        if (stopAt_ == depth) break;
        waitForWork(1.0);
    }
    stopAt_ = 0;
    --runDepth_;
}

void RunLoop::stop() {
    requireMainThread("RunLoop::stop");
    stopAt_ = runDepth_;
}

std::size_t RunLoop::pendingDeadlines() const {
    requireMainThread("RunLoop::pendingDeadlines");
    return deadlines_.size();
}

// On a virtual clock no thread is started: the work stays queued until drainWorkers runs it on the
// main thread, which keeps tests deterministic.
void RunLoop::dispatchBackground(Task work) {
    std::lock_guard lock(workerMutex_);
    workers_.push_back(std::move(work));
    if (!clock_->isVirtual()) {
        if (!workerThread_.joinable()) workerThread_ = std::thread([this] { workerMain(); });
        workerCv_.notify_one();
    }
}

void RunLoop::workerMain() {
    for (;;) {
        Task work;
        {
            std::unique_lock lock(workerMutex_);
            workerCv_.wait(lock, [&] { return workerQuit_ || !workers_.empty(); });
            if (workerQuit_) return;
            work = std::move(workers_.front());
            workers_.pop_front();
        }
        work();
    }
}

// Runs nothing while a worker thread exists, since that thread owns the queue then. Work queued by
// the running work is also run before this returns.
std::size_t RunLoop::drainWorkers() {
    requireMainThread("RunLoop::drainWorkers");
    std::size_t ran = 0;
    for (;;) {
        Task work;
        {
            std::lock_guard lock(workerMutex_);
            if (workers_.empty() || workerThread_.joinable()) return ran;
            work = std::move(workers_.front());
            workers_.pop_front();
        }
        work();
        ++ran;
    }
}

}  // namespace platform
