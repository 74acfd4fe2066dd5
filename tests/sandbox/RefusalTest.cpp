// Requests that a reader in front of the sandbox could take otherwise than it does: each is
// answered once and refused, and its connection ends there, so that what was sent after it on
// the connection is never run as a request; those that every reader takes alike are answered
// as before.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/sandbox/lib/SandboxServer.h"
#include "tests/sandbox/RawConnection.h"

namespace sandbox_test {
namespace {

// A sandbox whose log tells how many push clients registered.
class CountingSandbox {
public:
    CountingSandbox() {
        sandbox::SandboxOptions options;
        options.clock = std::make_shared<platform::VirtualClock>();
        options.logger = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (line.find("registered") != std::string::npos) ++registered_;
        };
        options.threads = 8;
        server_ = std::make_unique<sandbox::SandboxServer>(std::move(options));
        if (!server_->start()) throw std::runtime_error(server_->error());
    }
    ~CountingSandbox() { server_->stop(); }
    int port() const { return server_->port(); }
    int registered() {
        std::lock_guard<std::mutex> lock(mutex_);
        return registered_;
    }

private:
    std::mutex mutex_;
    int registered_ = 0;
    std::unique_ptr<sandbox::SandboxServer> server_;
};

TEST(SandboxRefusals, EachIsAnsweredOnceAndEndsItsConnection) {
    CountingSandbox sandbox;
    const std::string post = "POST /main//Home/Index/course HTTP/1.1\r\nHost: x\r\n";
    const std::string chunked =
        post + "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string get = "GET /nowhere HTTP/1.1\r\nHost: x\r\n";
    // Sent after each case on its connection: a request that leaves its mark when it runs.
    const std::string follower =
        "POST /push/register HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    struct Case {
        const char* name;
        std::string request;
        std::vector<int> statuses;  // the follower's 200 last when it runs
    };
    const Case cases[] = {
        // Chunks whose sizes or ends a reader may take otherwise.
        {"a line that is no chunk size", chunked + "not a size\r\n\r\n", {400}},
        {"a size with 0x", chunked + "0x5\r\na=1&b\r\n0\r\n\r\n", {400}},
        {"a negative size", chunked + "-fffffffffffffffb\r\na=1&b\r\n0\r\n\r\n", {400}},
        {"a size with a sign", chunked + " +5\r\na=1&b\r\n0\r\n\r\n", {400}},
        {"a size with more after it", chunked + "5garbage\r\na=1&b\r\n0\r\n\r\n", {400}},
        {"a size past the body's bound", chunked + "fffffffffff\r\na=1\r\n0\r\n\r\n", {413}},
        {"data longer than its size", chunked + "3\r\na=1&b=2\r\n0\r\n\r\n", {400}},
        {"a size line ending in LF", chunked + "3\na=1\r\n0\r\n\r\n", {400}},
        {"a folded trailer field", chunked + "3\r\na=1\r\n0\r\nX-T: 1\r\n 2\r\n\r\n", {400}},
        {"a trailer field with a CR of its own", chunked + "3\r\na=1\r\n0\r\nX-T: 1\rX: 2\r\n\r\n", {400}},
        // Heads a reader may split into other lines or fields.
        {"head lines ending in LF", "GET /nowhere HTTP/1.1\nHost: x\n\n", {400}},
        {"a header line ending in LF", get + "X-A: 1\nX-B: 2\r\n\r\n", {400}},
        {"a CR inside a request line", "GET /nowhere\rX HTTP/1.1\r\nHost: x\r\n\r\n", {400}},
        {"a CR inside a header's value", post + "Content-Length: 0\r\nX-A: a\rContent-Length: 5\r\n\r\n", {400}},
        {"a folded header line", get + "X-A: a\r\n b\r\n\r\n", {400}},
        {"two hosts", get + "Host: y\r\n\r\n", {400}},
        // A body the HTTP library does not read for the method.
        {"a GET with a body", get + "Content-Length: 5\r\n\r\nhello", {400}},
        {"a HEAD with chunks",
         "HEAD /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         {400}},
        // The HTTP library's own refusals.
        {"an unknown method", "BREW /pot HTTP/1.1\r\nHost: x\r\n\r\n", {400}},
        {"a range that cannot be read", get + "Range: bytes=z\r\n\r\n", {416}},
        // Read as before, the follower after them.
        {"chunks and a trailer", chunked + "3\r\na=1\r\n0\r\nX-T: 1\r\nX-U:\r\n\r\n", {200, 200}},
        {"a chunk with extensions", chunked + "3;name=value;other\r\na=1\r\n0;last\r\n\r\n", {200, 200}},
        {"chunks of hex sizes", chunked + "0A\r\na=1&b=2&cd\r\n0\r\n\r\n", {200, 200}},
        {"an unknown path", get + "\r\n", {404, 200}},
        {"a GET with an empty body", get + "Content-Length: 0\r\n\r\n", {404, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = sandbox.registered();
        const Conversation conversation = converse(sandbox.port(), c.request + follower);
        EXPECT_EQ(conversation.statuses, c.statuses);
        const bool followed = c.statuses.size() == 2;
        EXPECT_EQ(sandbox.registered() - before, followed ? 1 : 0) << conversation.heard;
        if (!followed) {
            EXPECT_NE(conversation.heard.find("Connection: close\r\n"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace sandbox_test
