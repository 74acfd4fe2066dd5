#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace platform {

// Payload lines on their way from the push stream's reader thread to the main loop.
//
// The reader waits while the lines the loop has not taken yet pass `maxLines` or `maxBytes`, so a
// stream faster than the app holds that much rather than all it sent. One delivery at a time is
// asked of the loop, and always by the reader, never from the loop itself: a delivery hands over
// what came before it ran, and the next one is asked for only once it has ended, so between two
// deliveries the loop gets to its other work and returns to its host, which draws the screen.
class PushInbox {
public:
    using Ask = std::function<void()>;

    // `askForDelivery` is called on the reader's thread when the loop should run deliver();
    // `wakeReader` on the loop's, when a delivery ended with lines waiting, to rouse a reader
    // that waits for its stream rather than on this inbox.
    PushInbox(std::size_t maxLines, std::size_t maxBytes, Ask askForDelivery, Ask wakeReader);

    // Reader: queues `line`, first waiting while the inbox is full; false once closed (the line
    // is dropped).
    bool put(std::string line);
    // Reader, whenever it is about to wait for its stream: asks for a delivery when lines wait
    // and none is asked for.
    void flush();
    // Reader, at its stream's end: hands over what waits and returns once the loop has taken it
    // all, so that no line waits through the pause before the next stream; false once closed.
    bool drain();
    // Main loop: hands each waiting line to `each`, oldest first, and ends the delivery. Stops
    // early, leaving the rest, once `each` returns false.
    void deliver(const std::function<bool(std::string)>& each);
    // Wakes a waiting put() for good.
    void close();

    std::size_t waitingLines() const;
    std::size_t waitingBytes() const;

private:
    bool full() const { return lines_.size() >= maxLines_ || bytes_ >= maxBytes_; }
    // With the lock held: whether the caller is to ask for a delivery (marked asked if so).
    bool claimDelivery();

    const std::size_t maxLines_, maxBytes_;
    const Ask askForDelivery_, wakeReader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> lines_;
    std::size_t bytes_ = 0;
    bool asked_ = false;  // a delivery is asked for or running
    bool closed_ = false;
};

}  // namespace platform
