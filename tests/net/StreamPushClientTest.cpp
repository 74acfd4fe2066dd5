/*
 * Tests StreamPushClient against a loopback HTTP server. The client first registers at
 * /push/register to get a client id. It then opens /push/stream with that id in the query and
 * turns each line of the reply into a payload. The delegate is told each payload's id and can
 * fetch it once with retrivePayloadById. PushLog records everything the delegate hears, and text
 * builds the server's JSON replies. The tests cover re-registering after a 404, retrying refused
 * registrations, the start checks, the bound on unread payloads, and stopping from a delegate or
 * during a silent stream. They also cover how a flood shares the main loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/PushInbox.h"
#include "platform/services/StreamPushClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestProcess.h"

using platform::PushClient;
using platform::StreamPushClient;
using testing_support::LoopbackServer;
using testing_support::TestProcess;

namespace {

// The longest wall time, in seconds, that any runUntil here waits; the full flood gets three times
// as long.
constexpr double kWallLimit = 20.0;

struct PushLog : platform::PushClientDelegate {
    std::vector<std::string> clientIds;
    // The delegate is told ids, not payloads; the text comes from retrivePayloadById.
    std::vector<std::pair<std::string, std::string>> payloads;  // (payload id, app id)
    std::vector<std::string> errors;
    void pushClientDidRegisterClient(const std::string& id) override { clientIds.push_back(id); }
    void pushClientDidReceivePayload(const std::string& payloadId, const std::string& appId) override {
        payloads.emplace_back(payloadId, appId);
    }
    void pushClientDidOccurError(const std::string& message) override { errors.push_back(message); }
};

// The content type is JSON even for error replies; only the status tells success from failure.
LoopbackServer::Reply text(int status, std::string body) {
    LoopbackServer::Reply r;
    r.status = status;
    r.contentType = "application/json";
    r.body = std::move(body);
    return r;
}

}  // namespace

TEST(StreamPushClient, RegistersReadsOnePayloadPerLineAndRegistersAgainWhenForgotten) {
    TestProcess app;
    std::atomic<int> registrations{0}, streams{0};  // before the server, whose end waits for its handlers
    LoopbackServer server;
    server.on("/push/register", [&](const LoopbackServer::Received&) {
        // Each registration gets a numbered id: c-1, then c-2.
        return text(200, R"({"code":10000,"clientid":"c-)" + std::to_string(++registrations) + "\"}");
    });
    server.on("/push/stream", [&](const LoopbackServer::Received&) {
        // The first stream carries two payloads (the second split by \r\n), then the service
        // forgets the client, as a restarted sandbox does.
        if (++streams == 1) return text(200, "{\"type\":\"publish\",\"title\":\"新订单\"}\n\n{\"type\":\"choose\",\"order_id\":7}\r\n");
        return text(404, R"({"code":10008})");
    });
    auto log = std::make_shared<PushLog>();
    StreamPushClient push(server.url(""), 0.01);
    EXPECT_EQ(push.status(), PushClient::StatusNone);
    ASSERT_TRUE(push.startSdk("app-id", "key", "secret", "0.0.0", log));
    EXPECT_EQ(push.status(), PushClient::StatusStarted);
    EXPECT_TRUE(push.clientId().empty());

    // A second client id proves the client registered again. The first stream's two payloads have
    // arrived by then.
    ASSERT_TRUE(app.loop().runUntil([&] { return log->clientIds.size() >= 2; }, kWallLimit));
    EXPECT_EQ(log->clientIds[0], "c-1");
    EXPECT_EQ(log->clientIds[1], "c-2");
    EXPECT_EQ(push.status(), PushClient::StatusRegistered);
    ASSERT_EQ(log->payloads.size(), 2u);
    EXPECT_EQ(log->payloads[0].second, "app-id");
    // The payload is the line's text without its line ending.
    EXPECT_EQ(push.retrivePayloadById(log->payloads[0].first), "{\"type\":\"publish\",\"title\":\"新订单\"}");
    EXPECT_EQ(push.retrivePayloadById(log->payloads[1].first), "{\"type\":\"choose\",\"order_id\":7}");
    EXPECT_FALSE(push.retrivePayloadById(log->payloads[0].first)) << "a payload is handed over once";
    EXPECT_FALSE(push.retrivePayloadById("nope"));

    auto seen = server.received();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].field("appid"), "app-id");
    for (const auto& r : seen) {
        EXPECT_TRUE(r.body.find("secret") == std::string::npos);  // the secret never leaves the app
        if (r.path == "/push/stream") {
            // Each stream request carries the registered client id in its query.
            EXPECT_EQ(r.target.rfind("/push/stream?clientid=c-", 0), 0u) << r.target;
        }
    }

    push.stopSdk();
    EXPECT_EQ(push.status(), PushClient::StatusNone);
    EXPECT_TRUE(push.clientId().empty());
    auto heard = log->clientIds.size() + log->payloads.size();
    // Stopping clears the status and the id. Loop tasks posted before the stop then reach the
    // delegate with nothing.
    app.loop().runPending();  // whatever was posted before the stop is dropped
    EXPECT_EQ(log->clientIds.size() + log->payloads.size(), heard);
}

TEST(StreamPushClient, RefusedRegistrationIsReportedAndRetried) {
    TestProcess app;
    std::atomic<int> attempts{0};
    LoopbackServer server;
    server.on("/push/register", [&](const LoopbackServer::Received&) {
        // Attempts one and two get a 500. The third is accepted even though its reply has a
        // clientid and no code.
        return ++attempts < 3 ? text(500, "{}") : text(200, R"({"clientid":"late"})");
    });
    // An empty stream, so the test sees only registrations.
    server.on("/push/stream", [&](const LoopbackServer::Received&) { return text(200, ""); });
    auto log = std::make_shared<PushLog>();
    StreamPushClient push(server.url(""), 0.01);
    ASSERT_TRUE(push.startSdk("app-id", "key", "secret", "0.0.0", log));
    ASSERT_TRUE(app.loop().runUntil([&] { return !log->clientIds.empty(); }, kWallLimit));
    EXPECT_EQ(log->errors.size(), 2u);
    // Each refusal is reported to the delegate, and the message names the status.
    EXPECT_NE(log->errors[0].find("500"), std::string::npos) << log->errors[0];
    EXPECT_EQ(push.clientId(), "late");
}

TEST(StreamPushClient, StartNeedsAnAddressAndAnAppId) {
    TestProcess app;
    auto log = std::make_shared<PushLog>();
    // With no address there is nothing to start.
    EXPECT_FALSE(StreamPushClient("").startSdk("app-id", "k", "s", "0.0.0", log));
    // Plain http only to this machine, as every address of the app.
    EXPECT_FALSE(StreamPushClient("http://push.example.com").startSdk("app-id", "k", "s", "0.0.0", log));
    // A loopback address alone is not enough; an empty app id is refused too.
    EXPECT_FALSE(StreamPushClient("http://127.0.0.1:1").startSdk("", "k", "s", "0.0.0", log));
}

TEST(StreamPushClient, KeepsOnlyTheLatestUnreadPayloads) {
    TestProcess app;
    LoopbackServer server;
    server.on("/push/register", [](const LoopbackServer::Received&) { return text(200, R"({"clientid":"c"})"); });
    std::string lines;
    // One stream of 100 payloads, n = 1 to 100.
    for (int i = 1; i <= 100; ++i) lines += "{\"n\":" + std::to_string(i) + "}\n";
    // The counter sits behind a shared_ptr because the handler copies it. Every stream after the
    // first is empty.
    auto streams = std::make_shared<std::atomic<int>>(0);
    server.on("/push/stream", [lines, streams](const LoopbackServer::Received&) {
        return ++*streams == 1 ? text(200, lines) : text(200, "");
    });
    auto log = std::make_shared<PushLog>();
    StreamPushClient push(server.url(""), 0.01);
    ASSERT_TRUE(push.startSdk("app-id", "key", "secret", "0.0.0", log));
    ASSERT_TRUE(app.loop().runUntil([&] { return log->payloads.size() == 100; }, kWallLimit));
    // The first payload was dropped to make room for newer unread ones, so its id finds nothing.
    EXPECT_FALSE(push.retrivePayloadById(log->payloads.front().first)) << "the oldest were let go";
    EXPECT_EQ(push.retrivePayloadById(log->payloads.back().first), "{\"n\":100}");
    push.stopSdk();
}

// A delegate that stops the client hears no more, even of lines that came with the one it heard.
TEST(StreamPushClient, ADelegateThatStopsTheClientHearsNoMore) {
    TestProcess app;
    LoopbackServer server;
    server.on("/push/register", [](const LoopbackServer::Received&) { return text(200, R"({"clientid":"c"})"); });
    std::string lines;
    for (int i = 1; i <= 10; ++i) lines += "{\"n\":" + std::to_string(i) + "}\n";
    // Every stream sends all ten lines again.
    server.on("/push/stream", [lines](const LoopbackServer::Received&) { return text(200, lines); });
    StreamPushClient push(server.url(""), 0.01);
    struct StoppingLog : PushLog {
        StreamPushClient* client = nullptr;
        void pushClientDidReceivePayload(const std::string& payloadId, const std::string& appId) override {
            PushLog::pushClientDidReceivePayload(payloadId, appId);
            client->stopSdk();
        }
    };
    auto log = std::make_shared<StoppingLog>();
    log->client = &push;
    ASSERT_TRUE(push.startSdk("app-id", "key", "secret", "0.0.0", log));
    ASSERT_TRUE(app.loop().runUntil([&] { return !log->payloads.empty(); }, kWallLimit));
    // A predicate that is never true runs the loop for 0.2 s. Any delivery still queued gets its
    // chance to reach the delegate.
    app.loop().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(log->payloads.size(), 1u);
}

TEST(StreamPushClient, StopEndsAStreamThatSendsNothing) {
    TestProcess app;
    LoopbackServer server;
    server.on("/push/register", [](const LoopbackServer::Received&) { return text(200, R"({"clientid":"c"})"); });
    // The stream's answer never comes: the service holds it until the server stops.
    auto never = server.gate();
    auto opened = std::make_shared<std::atomic<bool>>(false);
    platform::RunLoop* loop = &app.loop();  // the fixture's, which outlives the server
    server.on("/push/stream", [never, opened, loop](const LoopbackServer::Received&) {
        *opened = true;
        loop->post([] {});  // wakes runUntil
        // The handler blocks the server's thread here, so the stream's reply never starts.
        never->wait();
        return text(200, "");
    });
    auto log = std::make_shared<PushLog>();
    StreamPushClient push(server.url(""), 0.01);
    ASSERT_TRUE(push.startSdk("app-id", "key", "secret", "0.0.0", log));
    ASSERT_TRUE(app.loop().runUntil([&] { return opened->load(); }, kWallLimit));
    push.stopSdk();  // returns without the stream having said a word
    EXPECT_EQ(push.status(), PushClient::StatusNone);
    ASSERT_TRUE(push.startSdk("app-id", "key", "secret", "0.0.0", log)) << "a stopped client starts again";
    push.stopSdk();
}

// A stream that sends faster than the app reads: what waits for the main loop stays within a few
// hundred lines or a few MB, and the loop gets back to its own work (the host's next frame) while
// the flood goes on, rather than once it has all been read.
TEST(StreamPushClient, AFloodHoldsLittleAndLeavesTheLoopItsOtherWork) {
    struct Case {
        const char* name;
        std::size_t lines;
        std::size_t length;
    };
    // The bounds come from default Limits, the same ones the client uses.
    const platform::PushInbox::Limits limits;
    // About 1 MB in small lines, and 8 MiB in lines that are each 1 MiB.
    for (const Case& c : {Case{"100-byte lines", 10000, 100}, Case{"1 MB lines", 8, 1024 * 1024}}) {
        SCOPED_TRACE(c.name);
        TestProcess app;
        LoopbackServer server;
        server.on("/push/register", [](const LoopbackServer::Received&) { return text(200, R"({"clientid":"c"})"); });
        auto flood = std::make_shared<std::string>();
        for (std::size_t i = 0; i < c.lines; ++i) {
            std::string line = "{\"n\":" + std::to_string(i) + ",\"pad\":\"";
            // Each line is padded to exactly `length` bytes. For n = 0 at 100 bytes, the 14-byte
            // prefix plus 83 x's plus the 3-byte tail make 100.
            line += std::string(c.length - line.size() - 3, 'x') + "\"}\n";
            *flood += line;
        }
        auto streams = std::make_shared<std::atomic<int>>(0);
        server.on("/push/stream", [flood, streams](const LoopbackServer::Received&) {
            return ++*streams == 1 ? text(200, *flood) : text(200, "");
        });
        // The handler keeps its own reference to the flood, so the test's copy can be let go.
        flood.reset();

        struct FloodLog : PushLog {
            StreamPushClient* push = nullptr;
            std::size_t count = 0, mostWaiting = 0, mostWaitingBytes = 0;
            std::int64_t last = -1;
            void pushClientDidReceivePayload(const std::string& payloadId, const std::string&) override {
                // Fetching consumes the payload. The number after the 5-byte prefix gives its n,
                // and a line in any other form records -2.
                const std::string payload = push->retrivePayloadById(payloadId).value_or("");
                last = payload.rfind("{\"n\":", 0) == 0 ? std::strtoll(payload.c_str() + 5, nullptr, 10) : -2;
                ++count;
                // The backlog is sampled at every payload the delegate hears.
                mostWaiting = std::max(mostWaiting, push->waitingPayloads());
                mostWaitingBytes = std::max(mostWaitingBytes, push->waitingPayloadBytes());
            }
        };
        auto log = std::make_shared<FloodLog>();
        StreamPushClient push(server.url(""), 0.01);
        log->push = &push;
        ASSERT_TRUE(push.startSdk("app-id", "key", "secret", "0.0.0", log));

        ASSERT_TRUE(app.loop().runUntil([&] { return log->count > 0; }, kWallLimit));
        // The first payload must arrive while some of the flood is still unread.
        EXPECT_LT(log->count, c.lines) << "the loop came back only once the flood was all read";
        const std::size_t before = log->count;
        std::optional<std::size_t> frameAt;
        // This task stands in for the host's next frame, queued behind the flood's deliveries.
        app.loop().post([&] { frameAt = log->count; });
        ASSERT_TRUE(app.loop().runUntil([&] { return frameAt.has_value(); }, kWallLimit));
        // Between posting the frame and running it, at most one delivery's worth of payloads may
        // reach the delegate.
        EXPECT_LE(*frameAt - before, limits.linesPerDelivery)
            << "the loop's own work waits behind one delivery at most";

        ASSERT_TRUE(app.loop().runUntil([&] { return log->count == c.lines; }, 3 * kWallLimit));
        // The last payload heard is the last one sent, so the flood arrived complete and in order.
        EXPECT_EQ(log->last, static_cast<std::int64_t>(c.lines - 1));
        EXPECT_LE(log->mostWaiting, limits.waitingLines);
        // The byte bound can be crossed by the one line that pushed the backlog over it.
        EXPECT_LE(log->mostWaitingBytes, limits.waitingBytes + c.length);
        push.stopSdk();
    }
}
