// What the HTTP client does with servers that answer without end, trickle, or redirect elsewhere.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/net/CurlHttpClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RawServer.h"
#include "tests/support/TestProcess.h"

using platform::HttpErrorCode;
using platform::HttpRequest;
using platform::HttpResult;
using testing_support::LoopbackServer;

namespace {

// Upper bound in seconds for each runUntil wait on a completion.
constexpr double kWallLimit = 20.0;

class HostileReply : public ::testing::Test {
protected:
    testing_support::TestProcess app;
    std::shared_ptr<platform::CurlHttpClient> client = std::make_shared<platform::CurlHttpClient>();

    // Starts the request and pumps the loop until its completion sets got or the wall limit
    // passes. On a timeout it returns a default-constructed result.
    HttpResult perform(HttpRequest request) {
        std::optional<HttpResult> got;
        EXPECT_TRUE(client->start(std::move(request), [&](const HttpResult& r) { got = r; }));
        EXPECT_TRUE(app.loop().runUntil([&] { return got.has_value(); }, kWallLimit)) << "no answer in time";
        return got.value_or(HttpResult{});
    }
};

// Status line and content type shared by the raw scripts. Each script adds its own framing header
// and the blank line that ends the head.
const std::string kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";

// Sends `chunk` until the client goes away.
void endless(const std::function<bool(const std::string&)>& send, const std::string& chunk) {
    // send returns false once the client has closed the connection, which ends the loop.
    while (send(chunk)) {
    }
}

// A reply carrying only a status and a Location header. The body keeps Reply's default.
LoopbackServer::Reply redirect(int status, const std::string& location) {
    LoopbackServer::Reply r;
    r.status = status;
    r.headers.emplace_back("Location", location);
    return r;
}

// Only the body is set. Status and content type come from Reply's defaults.
LoopbackServer::Reply json(const std::string& body) {
    LoopbackServer::Reply r;
    r.body = body;
    return r;
}

}  // namespace

// One 256 KiB limit is tried against each way a body can be framed. Content-Length, chunked and
// close-delimited bodies must all fail once they go past the limit, and a body of exactly the
// limit must pass.
TEST_F(HostileReply, BodiesPastTheLimitFailTheRequestWhateverTheFraming) {
    const std::size_t limit = 256 * 1024;
    const std::string chunk(16 * 1024, 'x');
    struct Case {
        const char* name;
        testing_support::RawServer::Script script;
        bool accepted;
    };
    const Case cases[] = {
        {"announced too long",
         [&](auto send) { send(kHead + "Content-Length: " + std::to_string(limit + 1) + "\r\n\r\n"); }, false},
        {"chunked without end",
         [&](auto send) {
             if (!send(kHead + "Transfer-Encoding: chunked\r\n\r\n")) return;
             // Chunk size line in hex, as chunked framing requires: 16 × 1024 = 16384 is written
             // as "4000\r\n".
             char size[16];
             std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
             endless(send, size + chunk + "\r\n");
         },
         false},
        {"unframed without end",
         [&](auto send) {
             if (send(kHead + "Connection: close\r\n\r\n")) endless(send, chunk);
         },
         false},
        {"exactly the limit",
         [&](auto send) { send(kHead + "Content-Length: " + std::to_string(limit) + "\r\n\r\n" + std::string(limit, '1')); },
         true},
    };
    for (const auto& c : cases) {
        testing_support::RawServer server(c.script);
        auto request = HttpRequest::get(server.url("/huge"));
        // The per-request cap on body bytes. Going past it gives DataLengthExceedsMaximum and an
        // empty body.
        request.maxBodyBytes = limit;
        HttpResult result = perform(request);
        if (c.accepted) {
            EXPECT_EQ(result.status, 200) << c.name << ": " << result.error.message;
            EXPECT_EQ(result.body.size(), limit) << c.name;
        } else {
            EXPECT_EQ(result.error.code, HttpErrorCode::DataLengthExceedsMaximum) << c.name << ": " << result.error.message;
            // A refused body is dropped entirely, not cut off at the limit.
            EXPECT_TRUE(result.body.empty()) << c.name;
        }
    }
    // A request built without setting the cap gets kMaxReplyBytes.
    EXPECT_EQ(HttpRequest::postForm("http://127.0.0.1/", {}).maxBodyBytes, HttpRequest::kMaxReplyBytes);
}

// Requests that draw on one allowance (a page's pictures) share it as their bytes arrive: one that
// announces more than is left fails before its body comes, one that does not say fails at its first
// bytes past it, and neither keeps what it took.
TEST_F(HostileReply, RequestsDrawingOnOneAllowanceShareItAsTheirBytesArrive) {
    // Each body is 200 KiB against a 300 KiB allowance. The first request leaves 100 KiB, so the
    // second, which needs 200 KiB, cannot fit.
    const std::size_t kBody = 200 * 1024;
    for (bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "unannounced");
        testing_support::RawServer server([&](auto send) {
            const std::string framing = announced ? "Content-Length: " + std::to_string(kBody) : "Connection: close";
            send(kHead + framing + "\r\n\r\n" + std::string(kBody, 'x'));
        });
        auto allowance = std::make_shared<platform::HttpAllowance>(300 * 1024);
        auto request = HttpRequest::get(server.url("/picture"));
        // The per-request cap is set far above the body, so only the allowance can refuse the
        // second request.
        request.maxBodyBytes = 8 * 1024 * 1024;
        request.allowance = allowance;
        HttpResult first = perform(request);
        EXPECT_EQ(first.status, 200) << first.error.message;
        EXPECT_EQ(first.body.size(), kBody);
        // 300 KiB − 200 KiB = 100 KiB left after the first body.
        EXPECT_EQ(allowance->left(), 100u * 1024);
        HttpResult second = perform(request);
        EXPECT_EQ(second.error.code, HttpErrorCode::DataLengthExceedsMaximum) << second.error.message;
        EXPECT_TRUE(second.body.empty());
        if (announced) {
            // An announced length larger than what is left is refused from the header alone, so
            // the allowance stays at 100 KiB.
            EXPECT_EQ(allowance->left(), 100u * 1024) << "refused before its body came";
        }
    }
}

// Closing an allowance cancels the requests that draw on it, whether their bytes are coming or the
// server says nothing (long before the request's own timeout), and those started after it.
TEST_F(HostileReply, AClosedAllowanceCancelsItsRequests) {
    // Shared with the silent script, which otherwise would never return. Setting it lets the
    // server's thread finish.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    struct Case {
        const char* name;
        testing_support::RawServer::Script script;
    };
    const Case cases[] = {
        {"bytes coming",
         [](auto send) {
             if (send(kHead + "Connection: close\r\n\r\n")) endless(send, std::string(1024, 'x'));
         }},
        {"a server that says nothing",
         [stop](auto send) {
             // The script announces ten bytes and then sends nothing, so no idle or data limit
             // ends the request. Only closing the allowance can.
             if (!send(kHead + "Content-Length: 10\r\n\r\n")) return;
             while (!*stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *stop = false;
        testing_support::RawServer server(c.script);
        // 2^40 bytes is far more than any case sends, so the request can never run out of
        // allowance. It can only be cancelled.
        auto allowance = std::make_shared<platform::HttpAllowance>(std::size_t(1) << 40);
        auto request = HttpRequest::get(server.url("/picture"));
        request.maxBodyBytes = std::size_t(1) << 40;  // the allowance alone ends it
        request.allowance = allowance;
        std::optional<HttpResult> got;
        ASSERT_TRUE(client->start(request, [&](const HttpResult& r) { got = r; }));
        // On its way: the server has it (nothing comes through the loop to say so).
        const auto started = std::chrono::steady_clock::now();
        // Polls the server's connection count from the test thread without pumping the loop, for
        // at most 10 seconds.
        while (server.connections() == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(server.connections(), 1u);
        // Closing the allowance is expected to cancel the transfer that is drawing on it.
        allowance->close();
        const auto closed = std::chrono::steady_clock::now();
        ASSERT_TRUE(app.loop().runUntil([&] { return got.has_value(); }, kWallLimit));
        EXPECT_EQ(got->error.code, HttpErrorCode::Cancelled) << got->error.message;
        EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(10)) << "not at the 60 s timeout";
        // Started once it is closed: never sent.
        HttpResult late = perform(request);
        EXPECT_EQ(late.error.code, HttpErrorCode::Cancelled);
        // The connection count stays at one, which shows the late request never reached the
        // server.
        EXPECT_EQ(server.connections(), 1u);
        *stop = true;  // before the server's end waits for its script
    }
}

TEST_F(HostileReply, ATrickleCannotOutlastTheRequestsTimeout) {
    // Two bytes a second keep any idle timer happy; the request's time covers the whole exchange.
    testing_support::RawServer server([](auto send) {
        // The script announces 100000 bytes and then sends one byte every 50 ms. At that rate the
        // body would take about 5000 seconds, far past the one-second limit.
        if (!send(kHead + "Content-Length: 100000\r\n\r\n")) return;
        while (send("{")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    auto request = HttpRequest::postForm(server.url("/slow"), {{"user_password", std::string("secret")}});
    // The timeout covers the whole exchange, not just the gaps between bytes, so a trickle cannot
    // keep the request alive.
    request.timeoutSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    HttpResult result = perform(request);
    EXPECT_EQ(result.error.code, HttpErrorCode::TimedOut) << result.error.message;
    // Well under 10 seconds, which shows the one-second limit ended the request and the trickle
    // did not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(HostileReply, RedirectsKeepToTheAddressRuleAndABodyNeverChangesHost) {
    // A second loopback server on another port. The cases treat it as a different destination from
    // server.
    LoopbackServer server, elsewhere;
    server.reply("/done", json(R"({"code":"ok"})"));
    elsewhere.onAnyPath([](const LoopbackServer::Received&) { return json(R"({"code":"elsewhere"})"); });
    struct Case {
        const char* name;
        int status;
        std::string location;
        HttpErrorCode error;           // None: followed
        const char* method;            // how the last leg was sent
        bool bodyKept;
        LoopbackServer* reached;       // the server that got the last leg
    };
    // 307 and 308 keep the POST and its body on the same server. 303, and 302 to the other server,
    // switch to GET without the body. A 307 to the other server would carry the password on, so it
    // is refused. Plain http beyond this machine and other schemes are refused without following.
    const Case cases[] = {
        {"307 on the same host", 307, server.url("/done"), HttpErrorCode::None, "POST", true, &server},
        {"308, relative", 308, "/done", HttpErrorCode::None, "POST", true, &server},
        {"303 becomes a GET", 303, server.url("/done"), HttpErrorCode::None, "GET", false, &server},
        {"302 elsewhere: a GET without the body", 302, elsewhere.url("/x"), HttpErrorCode::None, "GET", false,
         &elsewhere},
        {"307 elsewhere would resend the body", 307, elsewhere.url("/x"), HttpErrorCode::BadServerResponse, "", false,
         nullptr},
        {"307 to plain http beyond this machine", 307, "http://198.51.100.7/login",
         HttpErrorCode::AppTransportSecurityRequiresSecureConnection, "", false, nullptr},
        {"302 to plain http beyond this machine", 302, "http://example.com/",
         HttpErrorCode::AppTransportSecurityRequiresSecureConnection, "", false, nullptr},
        {"to another scheme", 302, "ftp://127.0.0.1/", HttpErrorCode::UnsupportedURL, "", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // /login is registered again for each case, replacing the previous redirect.
        server.reply("/login", redirect(c.status, c.location));
        const std::size_t before = server.requestCount(), elsewhereBefore = elsewhere.requestCount();
        HttpResult result = perform(HttpRequest::postForm(server.url("/login"), {{"user_password", std::string("pw")}}));
        EXPECT_EQ(result.error.code, c.error) << c.name << ": " << result.error.message;
        if (c.reached) {
            ASSERT_TRUE(result.answered()) << c.name;
            const auto last = c.reached->received().back();
            EXPECT_EQ(last.method, c.method) << c.name;
            // The form holds "pw", so finding it in the last body shows whether the body was sent
            // again.
            EXPECT_EQ(last.body.find("pw") != std::string::npos, c.bodyKept) << c.name;
        } else {
            // On a refused redirect only the first leg reaches the server: exactly one more
            // request.
            EXPECT_EQ(server.requestCount(), before + 1) << c.name;
        }
        if (c.reached != &elsewhere) {
            EXPECT_EQ(elsewhere.requestCount(), elsewhereBefore) << c.name;
        }
    }

    server.reply("/loop", redirect(302, "/loop"));
    // A route that redirects to itself ends with HTTPTooManyRedirects instead of looping forever.
    EXPECT_EQ(perform(HttpRequest::get(server.url("/loop"))).error.code, HttpErrorCode::HTTPTooManyRedirects);
    client.reset();  // its kept-alive connections would hold the servers' stop
}

TEST_F(HostileReply, PlainHttpBeyondThisMachineIsNeverAsked) {
    // The scheme and host are matched without regard to case. A host that merely begins with
    // "127." is still beyond this machine.
    for (const char* url : {"http://example.com/a.png", "http://10.0.0.1/Home/Index/versionCheck", "HTTP://Example.COM/",
                            "http://127.example.com/"}) {
        HttpResult result = perform(HttpRequest::get(url));
        EXPECT_EQ(result.error.code, HttpErrorCode::AppTransportSecurityRequiresSecureConnection) << url;
    }
}
