// What the push service holds while clients come and go in numbers and large pushes go to all:
// a line once however many queues hold it, a bounded queue a client, a bounded number of
// clients; and a client that streams still gets every push.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/sandbox/lib/PushHub.h"

namespace sandbox_test {
namespace {

using sandbox::PushHub;
using sandbox::PushMessage;

TEST(SandboxPushHub, ManyIdleClientsAndLargeBroadcastsHoldLittleAndAStreamingClientGetsThemAll) {
    auto clock = std::make_shared<platform::VirtualClock>();
    std::vector<std::string> log;
    PushHub hub(clock, [&](const std::string& line) { log.push_back(line); });
    const std::string real = hub.registerClient();
    const std::uint64_t stream = hub.openStream(real);
    ASSERT_NE(stream, 0u);

    // Each opens its stream and drops it, and is then kept for an hour.
    std::vector<std::string> idle;
    for (int i = 0; i < 2400; ++i) {
        idle.push_back(hub.registerClient());
        hub.closeStream(idle.back(), hub.openStream(idle.back()));
        clock->set(clock->now() + 0.1);
    }
    EXPECT_EQ(hub.clients().size(), PushHub::kClientBound);
    EXPECT_FALSE(hub.knows(idle.front())) << "idle longest";
    EXPECT_TRUE(hub.knows(idle.back()));
    EXPECT_TRUE(hub.knows(real)) << "it streams";

    const PushMessage large{"publish", "新订单", std::string(7600, 'x'), "1"};
    const std::string expected = large.line();
    std::size_t received = 0;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(hub.broadcast(large), PushHub::kClientBound);
        PushHub::Line line;
        if (hub.next(real, stream, line, std::chrono::milliseconds(0)) == PushHub::Next::Line && *line == expected)
            ++received;
        if (i == 0) {
            EXPECT_EQ(hub.bytesHeld(), expected.size()) << "one copy, for every queue that holds it";
        }
    }
    EXPECT_EQ(received, 256u);
    // The newest lines a queue holds: each of the others' queues holds the same few.
    EXPECT_LE(hub.bytesHeld(), PushHub::kQueueBytes);
    EXPECT_GE(hub.bytesHeld(), PushHub::kQueueBytes - expected.size());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.front().find("forgotten"), std::string::npos) << log.front();
    EXPECT_NE(log.back().find("oldest pushes were dropped"), std::string::npos) << log.back();
}

}  // namespace
}  // namespace sandbox_test
