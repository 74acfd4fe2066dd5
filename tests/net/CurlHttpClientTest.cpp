/*
 * Runs the real curl-based HTTP client against a loopback server in the same process and checks
 * what comes back: status, raw and bare content type, body bytes, error codes, and the verdict
 * JsonReply gives on top. The fixture holds a TestProcess whose run loop delivers completions, a
 * LoopbackServer that records each request it reads, and the client. perform starts a request and
 * pumps the loop until its completion lands or the wall limit passes. Other tests cover connection
 * reuse, the thread a completion runs on, synchronous sends from a worker thread, and what happens
 * to requests in flight and their completions when the client is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "platform/net/CurlHttpClient.h"
#include "platform/net/FormEncoder.h"
#include "platform/net/JsonReply.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestProcess.h"

using platform::HttpErrorCode;
using platform::HttpResult;
using platform::ReplyVerdict;
using testing_support::LoopbackServer;
using testing_support::TestProcess;

namespace {

// Upper bound in seconds for each runUntil wait, so a request that never completes fails the wait
// instead of hanging the test run.
constexpr double kWallLimit = 20.0;

// Members are destroyed in reverse order: the client first, then the server, then the process and
// its loop. The loop therefore outlives any server handler that posts to it.
class CurlHttpClientTest : public ::testing::Test {
protected:
    TestProcess app;
    LoopbackServer server;
    std::shared_ptr<platform::CurlHttpClient> client = std::make_shared<platform::CurlHttpClient>();

    // Starts `request` and runs the loop until its completion arrives.
    HttpResult perform(platform::HttpRequest request) {
        // Shared with the completion: one that comes after a failed wait must not write to a gone local.
        auto got = std::make_shared<std::optional<HttpResult>>();
        // ASSERT cannot be used in a function that returns a value, so failures are only recorded
        // with EXPECT and the helper still returns something.
        EXPECT_TRUE(client->start(std::move(request), [got](const HttpResult& r) { *got = r; }));
        // Completions are delivered by the loop (see CompletionWaitsForTheMainLoop), so the
        // predicate can only turn true while runUntil is pumping it.
        EXPECT_TRUE(app.loop().runUntil([&] { return got->has_value(); }, kWallLimit));
        // When the wait timed out, a default-constructed result is returned, and the caller's own
        // checks fail against it instead of the test reading an empty optional.
        return got->value_or(HttpResult{});
    }
    HttpResult post(const std::string& path, const platform::FormFields& fields = {}) {
        return perform(platform::HttpRequest::postForm(server.url(path), fields));
    }
};

// Builds a canned reply for the loopback server. Fields other than status, content type and body
// keep Reply's defaults.
LoopbackServer::Reply reply(int status, std::string contentType, std::string body) {
    LoopbackServer::Reply r;
    r.status = status;
    r.contentType = std::move(contentType);
    r.body = std::move(body);
    return r;
}

}  // namespace

// Each case pairs a served reply with the bare media type the client should extract and the
// verdict JsonReply then gives. For example, "text/html; charset=utf-8" yields mediaType
// "text/html" while contentType keeps the full header. The same JSON body is Accepted under
// text/html but refused under application/json.
TEST_F(CurlHttpClientTest, ReportsStatusMediaTypeAndBodyForEachKindOfReply) {
    struct Case {
        const char* path;
        LoopbackServer::Reply reply;
        std::string mediaType;
        ReplyVerdict verdict;
    } cases[] = {
        {"/ok", reply(200, "text/html; charset=utf-8", R"({"code":20011})"), "text/html", ReplyVerdict::Accepted},
        {"/500", reply(500, "text/html; charset=utf-8", R"({"code":1})"), "text/html", ReplyVerdict::StatusRefused},
        {"/json", reply(200, "application/json", R"({"code":1})"), "application/json", ReplyVerdict::ContentTypeRefused},
        {"/html", reply(200, "text/html", "<html>Bad Gateway</html>"), "text/html", ReplyVerdict::NotJson},
        {"/empty", reply(200, "text/html", ""), "text/html", ReplyVerdict::NoContent},
    };
    // Every route is registered before the first request, so each case's request finds its own
    // reply waiting.
    for (const auto& c : cases) server.reply(c.path, c.reply);
    for (const auto& c : cases) {
        auto result = post(c.path, {{"a", std::string("1")}});
        // A 500 still counts as answered: answered() separates getting any HTTP reply from a
        // transport failure. The status is judged later, by JsonReply.
        ASSERT_TRUE(result.answered()) << c.path << ": " << result.error.message;
        EXPECT_EQ(result.status, c.reply.status) << c.path;
        EXPECT_EQ(result.contentType, c.reply.contentType) << c.path;
        EXPECT_EQ(result.mediaType, c.mediaType) << c.path;
        EXPECT_EQ(result.body, c.reply.body) << c.path;
        // The verdict comes from the client's result alone, so this ties the client's fields to
        // JsonReply's rules end to end.
        EXPECT_EQ(platform::JsonReply::read(result).verdict, c.verdict) << c.path;
    }
}

TEST_F(CurlHttpClientTest, CompletionWaitsForTheMainLoop) {
    server.reply("/ok", reply(200, "text/html", "{}"));
    bool called = false;
    // The first exchange only shows that the route answers. The thread check is made on the second
    // one.
    ASSERT_TRUE(client->postForm(server.url("/ok"), {}, [&](const HttpResult&) { called = true; }));
    ASSERT_TRUE(app.loop().runUntil([&] { return called; }, kWallLimit));
    // The answer arrives on the HTTP thread, but only the loop runs the completion.
    auto thread = std::this_thread::get_id();
    std::thread::id ranOn;
    called = false;
    ASSERT_TRUE(client->postForm(server.url("/ok"), {}, [&](const HttpResult&) {
        called = true;
        ranOn = std::this_thread::get_id();
    }));
    // Right after postForm returns, the completion has not run, because it is queued for the loop
    // rather than called inline.
    EXPECT_FALSE(called);
    ASSERT_TRUE(app.loop().runUntil([&] { return called; }, kWallLimit));
    EXPECT_EQ(ranOn, thread);
}

// The server decodes the form body on its own side. The test therefore checks both the exact
// encoded bytes and that values with a space, '&' and multibyte UTF-8 come back unchanged.
TEST_F(CurlHttpClientTest, ChineseFormValuesRoundTrip) {
    server.reply("/echo", reply(200, "text/html", "{}"));
    // The '&' inside the address must be escaped. Otherwise the server would split it into a
    // second field and the round trip at the address check would fail.
    platform::FormFields fields{{"address", std::string("四川省成都市武侯区 人民南路4段&1号")},
                                {"name", std::string("张三")},
                                {"type", 2LL}};
    auto result = post("/echo", fields);
    ASSERT_TRUE(result.answered());
    auto seen = server.received().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    // The body must equal FormEncoder::encode byte for byte, so the client sends the encoder's
    // output exactly as produced.
    EXPECT_EQ(seen.body, platform::FormEncoder::encode(fields));
    EXPECT_EQ(seen.field("address"), "四川省成都市武侯区 人民南路4段&1号");
    EXPECT_EQ(seen.field("name"), "张三");
    // The integer field 2LL travels as the decimal text "2".
    EXPECT_EQ(seen.field("type"), "2");
}

TEST_F(CurlHttpClientTest, DroppedConnectionIsATransportFailure) {
    server.reply("/drop", LoopbackServer::Reply::drop());
    auto result = post("/drop", {{"a", std::string("1")}});
    EXPECT_FALSE(result.answered());
    EXPECT_EQ(result.error.code, HttpErrorCode::NetworkConnectionLost) << result.error.message;
    EXPECT_FALSE(result.error.message.empty());
    EXPECT_EQ(server.requestCount(), 1u);  // the request was read before the drop
    // Once the transport has failed, the verdict is TransportFailed whatever the body holds.
    EXPECT_EQ(platform::JsonReply::read(result).verdict, ReplyVerdict::TransportFailed);
}

TEST_F(CurlHttpClientTest, RefusedConnectionAndUnsupportedSchemes) {
    int closedPort = 0;
    {
        LoopbackServer gone;
        closedPort = gone.port();
    }
    auto refused = perform(platform::HttpRequest::get("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
    EXPECT_EQ(refused.error.code, HttpErrorCode::CannotConnectToHost) << refused.error.message;
    auto file = perform(platform::HttpRequest::get("file:///etc/passwd"));
    // The file scheme is reported as UnsupportedURL and leaves the body empty.
    EXPECT_EQ(file.error.code, HttpErrorCode::UnsupportedURL) << file.error.message;
    EXPECT_TRUE(file.body.empty());
}

// Ten POSTs in sequence arrive over a single TCP connection, which shows the client keeps a
// connection alive between requests and reuses it.
TEST_F(CurlHttpClientTest, TenSequentialRequestsShareOneConnection) {
    server.reply("/ok", reply(200, "text/html", "{}"));
    for (int i = 0; i < 10; ++i) ASSERT_EQ(post("/ok", {{"i", static_cast<long long>(i)}}).status, 200);
    EXPECT_EQ(server.requestCount(), 10u);
    EXPECT_EQ(server.connectionCount(), 1u);
}

// Six requests of different method, body and header go over one kept connection. Each must reach
// the server with only its own method, body and headers.
TEST_F(CurlHttpClientTest, AKeptTransferCarriesNothingOfTheRequestBefore) {
    server.reply("/r", reply(200, "text/plain", "ok"));
    auto withHeader = platform::HttpRequest::postForm(server.url("/r"), {{"k", std::string("v")}});
    // The extra header is set only on the first request. The check on X-Once requires every later
    // request on the same connection to arrive without it.
    withHeader.headers.emplace_back("X-Once", "1");
    auto head = platform::HttpRequest::get(server.url("/r"));
    // HEAD gets no body back. The requests after it on the same connection must still line up
    // correctly.
    head.method = "HEAD";
    auto put = platform::HttpRequest::postForm(server.url("/r"), {{"p", std::string("q")}});
    put.method = "PUT";
    struct Case {
        platform::HttpRequest request;
        std::string method, body;
    } cases[] = {
        {withHeader, "POST", "k=v"},
        {platform::HttpRequest::get(server.url("/r")), "GET", ""},
        {head, "HEAD", ""},
        {put, "PUT", "p=q"},
        {platform::HttpRequest::get(server.url("/r")), "GET", ""},
        {platform::HttpRequest::postForm(server.url("/r"), {}), "POST", ""},
    };
    // Each case is run in order, and the server's record is compared index by index against the
    // same order.
    for (auto& c : cases) ASSERT_EQ(perform(c.request).status, 200) << c.method;
    const auto seen = server.received();
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].method, cases[i].method) << i;
        EXPECT_EQ(seen[i].body, cases[i].body) << i;
        // A header that is absent reads as an empty string from header().
        EXPECT_EQ(seen[i].header("X-Once"), i == 0 ? "1" : "") << i;
    }
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(CurlHttpClientTest, GetReturnsBinaryBytesUntouched) {
    // The length is given explicitly so the string keeps its embedded NUL bytes instead of
    // stopping at the first one. The body must come back byte for byte.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    server.reply("/a.png", reply(200, "image/png", bytes));
    auto result = perform(platform::HttpRequest::get(server.url("/a.png")));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.mediaType, "image/png");
    EXPECT_EQ(result.body, bytes);
    EXPECT_EQ(server.received().at(0).method, "GET");
}

TEST_F(CurlHttpClientTest, SynchronousMultipartPostFromAnotherThread) {
    server.reply("/upload", reply(201, "text/plain", "stored"));
    // NUL, 0xff and CRLF bytes inside the part's data check that the multipart body is sent
    // unaltered.
    std::string bytes("\0\xff\r\n", 4);
    // The multipart body is built by hand around boundary "B". postMultipart takes that boundary
    // and turns it into the Content-Type header checked below.
    std::string body = "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.bin\"\r\n"
                       "Content-Type: application/octet-stream\r\n\r\n" +
                       bytes + "\r\n--B--\r\n";
    HttpResult result;
    // send is synchronous and is called here without the loop running, from a thread other than
    // the loop's.
    std::thread worker([&] {
        result = client->send(platform::HttpRequest::postMultipart(server.url("/upload"), "B", body));
    });
    // join comes before the result is read, because the worker writes result by reference.
    worker.join();
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(result.body, "stored");
    auto seen = server.received().at(0);
    EXPECT_EQ(seen.header("Content-Type"), "multipart/form-data; boundary=B");
    ASSERT_EQ(seen.parts.size(), 1u);
    EXPECT_EQ(seen.parts[0].name, "f");
    EXPECT_EQ(seen.parts[0].filename, "a.bin");
    EXPECT_EQ(seen.parts[0].data, bytes);
}

TEST_F(CurlHttpClientTest, ClientGoesWithoutWaitingForRequestsInFlight) {
    // The gate blocks the handler until it is opened, which holds the request in flight for as
    // long as the test needs.
    auto gate = server.gate();
    platform::RunLoop* loop = &app.loop();  // the fixture's, which outlives the server
    server.on("/slow", [gate, loop](const LoopbackServer::Received&) {
        loop->post([] {});  // wakes runUntil: the request has arrived
        gate->wait();
        return reply(200, "text/html", "{}");
    });
    auto called = std::make_shared<bool>(false);
    ASSERT_TRUE(client->postForm(server.url("/slow"), {}, [called](const HttpResult&) { *called = true; }));
    // The client is only destroyed once the server has read the request, so the request is truly
    // in flight.
    ASSERT_TRUE(app.loop().runUntil([&] { return server.requestCount() == 1; }, kWallLimit));
    client.reset();  // must not wait for the server's answer
    // Opening the gate lets the handler return. Its reply goes to a client that no longer exists.
    gate->open();
    // Runs whatever was queued on the loop. The completion must not be among it.
    app.loop().runPending();
    EXPECT_FALSE(*called);
}

TEST_F(CurlHttpClientTest, ServerThatSaysNothingForTheTimeoutIsATimeout) {
    auto gate = server.gate();
    server.on("/silent", [gate](const LoopbackServer::Received&) {
        gate->wait();
        return reply(200, "text/html", "{}");
    });
    auto request = platform::HttpRequest::postForm(server.url("/silent"), {});
    // The handler waits on the gate and never answers on its own, so only the one-second timeout
    // can end the request.
    request.timeoutSeconds = 1;
    auto result = perform(request);
    // The gate is opened after the result, so the handler thread can finish and the server can
    // shut down.
    gate->open();
    EXPECT_EQ(result.error.code, HttpErrorCode::TimedOut) << result.error.message;
}

// A completion holds what its screen holds; when the client goes with the request in flight, the
// completion is never called and is let go on the main thread, not on the client's own.
TEST_F(CurlHttpClientTest, ACompletionDroppedAtShutdownIsDestroyedOnTheMainThread) {
    // Records in its destructor the id of the thread that destroyed it. The record sits behind a
    // shared_ptr, so the test can read it after Held is gone.
    struct Held {
        std::shared_ptr<std::optional<std::thread::id>> destroyedOn =
            std::make_shared<std::optional<std::thread::id>>();
        ~Held() {
            if (destroyedOn) *destroyedOn = std::this_thread::get_id();
        }
        Held() = default;
        // With copying deleted, only one Held exists, so only one destructor ever writes the
        // record.
        Held(const Held&) = delete;
    };
    auto gate = server.gate();
    platform::RunLoop* loop = &app.loop();
    server.on("/slow", [gate, loop](const LoopbackServer::Received&) {
        loop->post([] {});  // wakes runUntil: the request has arrived
        gate->wait();
        return reply(200, "text/html", "{}");
    });
    auto held = std::make_shared<Held>();
    auto destroyedOn = held->destroyedOn;
    auto called = std::make_shared<bool>(false);
    // Only the first completion captures held. After the reset below, that completion is the last
    // owner of Held.
    ASSERT_TRUE(client->postForm(server.url("/slow"), {}, [held, called](const HttpResult&) { *called = true; }));
    // A second request to the same route keeps another transfer waiting on the gate when the
    // client goes.
    ASSERT_TRUE(client->postForm(server.url("/slow"), {}, [called](const HttpResult&) { *called = true; }));
    held.reset();
    // The condition is at least one, because the second request need not have reached the server
    // by then.
    ASSERT_TRUE(app.loop().runUntil([&] { return server.requestCount() >= 1; }, kWallLimit));
    client.reset();
    gate->open();
    // Runs the release of the dropped completions that was queued on the loop. Held's destructor
    // is expected to run here, on this thread.
    app.loop().runPending();
    EXPECT_FALSE(*called);
    ASSERT_TRUE(destroyedOn->has_value());
    EXPECT_EQ(**destroyedOn, std::this_thread::get_id());
}
