/*
 * Implements the bounded hand-off: put(), flush() and drain() run on the reader thread and ask for
 * deliveries, and deliver() runs on the loop and ends each one. All state sits under one mutex,
 * and `changed_` is notified when lines are taken, when a delivery ends with lines left, and on
 * close. Both callbacks run with the lock released.
 */
#include "platform/services/PushInbox.h"

#include <utility>

namespace platform {

PushInbox::PushInbox(Limits limits, Ask askForDelivery, Ask wakeReader)
    : limits_(limits), askForDelivery_(std::move(askForDelivery)), wakeReader_(std::move(wakeReader)) {}

bool PushInbox::claimDelivery() {
    // Refuses while a delivery is asked for or running, and when nothing waits, so at most one
    // delivery is ever outstanding.
    if (asked_ || lines_.empty()) return false;
    asked_ = true;
    return true;
}

bool PushInbox::put(std::string line) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A full inbox whose delivery has ended asks for the next one while it waits.
        if (!closed_ && full() && claimDelivery()) {
            lock.unlock();
            askForDelivery_();
            lock.lock();
            continue;
        }
        // The wait ends on close, on freed room, or when a delivery ended and left lines, in which
        // case another must be asked for.
        changed_.wait(lock, [&] { return closed_ || !full() || (!asked_ && !lines_.empty()); });
        if (closed_) return false;
        if (!full()) break;
    }
    bytes_ += line.size();
    lines_.push_back(std::move(line));
    // A line that joins an already-asked delivery asks nothing more.
    const bool ask = claimDelivery();
    lock.unlock();
    if (ask) askForDelivery_();
    return true;
}

void PushInbox::flush() {
    std::unique_lock lock(mutex_);
    if (closed_ || !claimDelivery()) return;
    lock.unlock();
    askForDelivery_();
}

bool PushInbox::drain() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (closed_) return false;
        // Returns once every line is taken. Between deliveries it waits on `changed_`, which
        // deliver() notifies when it ends.
        if (lines_.empty()) return true;
        if (claimDelivery()) {
            lock.unlock();
            askForDelivery_();
            lock.lock();
            continue;
        }
        changed_.wait(lock);
    }
}

std::deque<std::string> PushInbox::takeDelivery() {
    std::deque<std::string> taken;
    std::size_t bytes = 0;
    while (!lines_.empty() && taken.size() < limits_.linesPerDelivery) {
        const std::size_t size = lines_.front().size();
        // The first line is always taken, whatever its size. With lines of 600 KB each and a 1 MB
        // limit, each delivery carries one line.
        if (!taken.empty() && bytes + size > limits_.bytesPerDelivery) break;
        bytes += size;
        bytes_ -= size;
        taken.push_back(std::move(lines_.front()));
        lines_.pop_front();
    }
    return taken;
}

void PushInbox::deliver(const std::function<bool(std::string)>& each) {
    std::deque<std::string> taken;
    {
        std::lock_guard lock(mutex_);
        taken = takeDelivery();
    }
    // The notify lets a put() blocked on a full inbox continue while `each` is still running.
    changed_.notify_all();
    while (!taken.empty()) {
        std::string line = std::move(taken.front());
        taken.pop_front();
        if (!each(std::move(line))) break;
    }
    bool waiting;
    {
        std::lock_guard lock(mutex_);
        // Clearing `asked_` ends the delivery. If lines remain, a blocked put() or drain() is
        // woken, and so is a reader waiting on its stream, so that one of them asks again.
        asked_ = false;
        waiting = !lines_.empty() && !closed_;
    }
    if (!waiting) return;
    changed_.notify_all();
    if (wakeReader_) wakeReader_();
}

void PushInbox::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

std::size_t PushInbox::waitingLines() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

std::size_t PushInbox::waitingBytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

}  // namespace platform
