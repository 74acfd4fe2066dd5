#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/PushInbox.h"

using platform::PushInbox;

namespace {

// A main loop of the test's own: tasks posted from any thread, run one at a time when the test
// says so.
class FakeLoop {
public:
    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_all();
    }
    // Runs the oldest task, waiting (wall time, at most 20 s) for one; false when none came.
    bool runOne() {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_for(lock, std::chrono::seconds(20), [&] { return !tasks_.empty(); })) return false;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace

// A reader far faster than the loop: what waits stays within the bound, one delivery at a time
// waits on the loop, and work the loop was given meanwhile runs between two deliveries.
TEST(PushInbox, AFloodWaitsInItsStreamWhileTheLoopDoesItsOtherWork) {
    constexpr std::size_t kLines = 20000, kMaxLines = 64, kMaxBytes = 64 * 1024;
    constexpr std::size_t kLinesPerTask = 16, kBytesPerTask = 16 * 1024;
    FakeLoop loop;
    std::atomic<int> deliveriesWaiting{0}, mostDeliveriesWaiting{0};
    std::atomic<bool> frameDue{false};
    std::vector<std::string> delivered;
    std::vector<std::size_t> batches, batchBytes;
    std::size_t mostWaiting = 0, mostWaitingBytes = 0;
    // The reader's own wait for its stream, which the end of a delivery with lines left wakes.
    std::mutex readerMutex;
    std::condition_variable readerWake;
    bool woken = false, finished = false;
    std::unique_ptr<PushInbox> inbox;
    inbox = std::make_unique<PushInbox>(
        PushInbox::Limits{kMaxLines, kMaxBytes, kLinesPerTask, kBytesPerTask},
        [&] {
            mostDeliveriesWaiting = std::max(mostDeliveriesWaiting.load(), ++deliveriesWaiting);
            loop.post([&] {
                --deliveriesWaiting;
                EXPECT_FALSE(frameDue) << "a delivery ran before the work the last one gave the loop";
                mostWaiting = std::max(mostWaiting, inbox->waitingLines());
                mostWaitingBytes = std::max(mostWaitingBytes, inbox->waitingBytes());
                std::size_t batch = 0, bytes = 0;
                inbox->deliver([&](std::string line) {
                    // Work the payload gives the loop, as a hall refresh's reply or an alert's
                    // frame would be.
                    if (batch++ == 0) {
                        frameDue = true;
                        loop.post([&] { frameDue = false; });
                    }
                    bytes += line.size();
                    delivered.push_back(std::move(line));
                    return true;
                });
                batches.push_back(batch);
                batchBytes.push_back(bytes);
            });
        },
        [&] {
            {
                std::lock_guard lock(readerMutex);
                woken = true;
            }
            readerWake.notify_all();
        });

    std::thread reader([&] {
        for (std::size_t i = 0; i < kLines; ++i) {
            std::string line =
                "{\"n\":" + std::to_string(i) + ",\"pad\":\"" + std::string(i % 7 == 0 ? 5000 : 20, 'x') + "\"}";
            if (!inbox->put(std::move(line))) return;
        }
        // Waiting for more of its stream, as the client's reader does, it hands over what is left.
        std::unique_lock lock(readerMutex);
        for (;;) {
            readerWake.wait(lock, [&] { return woken || finished; });
            if (finished) return;
            woken = false;
            lock.unlock();
            inbox->flush();
            lock.lock();
        }
    });
    while (delivered.size() < kLines && loop.runOne()) {
    }
    {
        std::lock_guard lock(readerMutex);
        finished = true;
    }
    readerWake.notify_all();
    inbox->close();
    reader.join();

    ASSERT_EQ(delivered.size(), kLines);
    for (std::size_t i = 0; i < kLines; i += 997)
        EXPECT_EQ(delivered[i].rfind("{\"n\":" + std::to_string(i) + ",", 0), 0u);
    EXPECT_EQ(mostDeliveriesWaiting.load(), 1) << "one delivery at a time waits on the loop";
    EXPECT_LE(mostWaiting, kMaxLines);
    EXPECT_LE(mostWaitingBytes, kMaxBytes + 5100);  // the bound, and the one line that crossed it
    // A loop task takes a few lines, however many wait.
    for (std::size_t i = 0; i < batches.size(); ++i) {
        EXPECT_LE(batches[i], kLinesPerTask);
        if (batches[i] > 1) {
            EXPECT_LE(batchBytes[i], kBytesPerTask);
        }
    }
    EXPECT_GE(batches.size(), kLines / kLinesPerTask);
}

TEST(PushInbox, ClosingWakesAReaderThatWaitsForRoom) {
    std::atomic<int> asked{0};
    PushInbox inbox(
        PushInbox::Limits{2, 1024, 2, 1024}, [&] { ++asked; }, [] {});
    ASSERT_TRUE(inbox.put("a"));
    ASSERT_TRUE(inbox.put("b"));
    std::atomic<bool> returned{false}, result{true};
    std::thread reader([&] {
        result = inbox.put("c");  // full: waits
        returned = true;
    });
    inbox.close();
    reader.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(result) << "a closed inbox takes no more";
    EXPECT_EQ(asked.load(), 1) << "the first line asked for a delivery, the second found it asked for";
}

// A line that comes while a delivery runs waits for the next one: the reader is woken to ask for
// it, and at its stream's end hands it over before it pauses.
TEST(PushInbox, ALineThatCameDuringADeliveryIsHandedOverAtTheStreamsEnd) {
    FakeLoop loop;
    std::vector<std::string> got;
    int wakes = 0;
    std::unique_ptr<PushInbox> inbox;
    inbox = std::make_unique<PushInbox>(
        PushInbox::Limits{8, 1024, 8, 1024},
        [&] {
            loop.post([&] {
                inbox->deliver([&](std::string line) {
                    if (line == "a") inbox->put("b");  // as the reader's thread would meanwhile
                    got.push_back(std::move(line));
                    return true;
                });
            });
        },
        [&] { ++wakes; });
    ASSERT_TRUE(inbox->put("a"));
    ASSERT_TRUE(loop.runOne());
    EXPECT_EQ(got, std::vector<std::string>{"a"});
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(inbox->waitingLines(), 1u);
    std::thread reader([&] { EXPECT_TRUE(inbox->drain()); });
    ASSERT_TRUE(loop.runOne());
    reader.join();
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
}
