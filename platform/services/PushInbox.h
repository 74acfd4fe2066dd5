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
// The reader waits while the lines the loop has not taken yet pass `waitingLines` or
// `waitingBytes`, so a stream faster than the app holds that much rather than all it sent. One
// delivery at a time is asked of the loop, and always by the reader, never from the loop itself:
// a delivery hands over the oldest lines that came before it ran, up to `linesPerDelivery` and
// `bytesPerDelivery` (one line at least, however long), and the next one is asked for only once it
// has ended, so between two deliveries the loop gets to its other work and returns to its host,
// which draws the screen and takes the touches.
class PushInbox {
public:
    using Ask = std::function<void()>;

    // The push stream's: a few hundred lines or a few MB wait; a loop task takes a few dozen
    // small lines or one long one.
    struct Limits {
        std::size_t waitingLines = 256;
        std::size_t waitingBytes = 4 * 1024 * 1024;
        std::size_t linesPerDelivery = 64;
        std::size_t bytesPerDelivery = 1024 * 1024;
    };

    // `askForDelivery` is called on the reader's thread when the loop should run deliver();
    // `wakeReader` on the loop's, when a delivery ended with lines waiting, to rouse a reader
    // that waits for its stream rather than on this inbox.
    PushInbox(Limits limits, Ask askForDelivery, Ask wakeReader);

    // Reader: queues `line`, first waiting while the inbox is full; false once closed (the line
    // is dropped).
    bool put(std::string line);
    // Reader, whenever it is about to wait for its stream: asks for a delivery when lines wait
    // and none is asked for.
    void flush();
    // Reader, at its stream's end: hands over what waits and returns once the loop has taken it
    // all, so that no line waits through the pause before the next stream; false once closed.
    bool drain();
    // Main loop: hands the oldest waiting lines, as many as one delivery takes, to `each` in
    // order, and ends the delivery. Stops early, dropping the rest it took, once `each` returns
    // false (the client has stopped).
    void deliver(const std::function<bool(std::string)>& each);
    // Wakes a waiting put() for good.
    void close();

    std::size_t waitingLines() const;
    std::size_t waitingBytes() const;

private:
    bool full() const { return lines_.size() >= limits_.waitingLines || bytes_ >= limits_.waitingBytes; }
    // With the lock held: whether the caller is to ask for a delivery (marked asked if so).
    bool claimDelivery();
    // With the lock held: the oldest lines, as many as one delivery takes.
    std::deque<std::string> takeDelivery();

    const Limits limits_;
    const Ask askForDelivery_, wakeReader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> lines_;
    std::size_t bytes_ = 0;
    bool asked_ = false;  // a delivery is asked for or running
    bool closed_ = false;
};

}  // namespace platform
