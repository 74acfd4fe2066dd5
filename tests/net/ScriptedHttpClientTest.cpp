/*
 * Tests ScriptedHttpClient, which a test installs as the process's HTTP client. It records each
 * request and keeps it pending until the test answers or fails it by index. Callbacks run only
 * when the loop runs. For synchronous sends it answers from responders registered by URL. It can
 * also refuse new requests outright.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "tests/support/ScriptedHttpClient.h"
#include "tests/support/TestProcess.h"

using platform::HttpResult;
using testing_support::ScriptedHttpClient;
using testing_support::TestProcess;

TEST(ScriptedHttpClient, RecordsRequestsAndAnswersThemInAnyOrderThroughTheLoop) {
    TestProcess app;
    auto http = std::make_shared<ScriptedHttpClient>();
    app.process().set<platform::HttpClient>(http);
    std::vector<std::string> order;
    auto client = platform::HttpClient::current();
    // The fields are given out of order and hold an integer and a non-ASCII value.
    ASSERT_TRUE(client->postForm("http://h/a", {{"z", std::string("中")}, {"a", 1LL}},
                                 [&](const HttpResult& r) { order.push_back("a:" + r.body); }));
    ASSERT_TRUE(client->get("http://h/b.png", [&](const HttpResult& r) { order.push_back("b:" + r.error.message); }));

    const auto& a = http->request(0);
    EXPECT_EQ(a.method, "POST");
    // The body is sorted by name, the integer is written as "1", and "中" is percent-encoded as
    // UTF-8.
    EXPECT_EQ(a.body, "a=1&z=%E4%B8%AD");
    EXPECT_EQ(a.fields, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"z", "中"}}));
    EXPECT_EQ(a.field("z"), "中");
    EXPECT_FALSE(a.field("missing"));
    // Indices are given in request order and stay pending until each one is answered.
    EXPECT_EQ(http->pending(), (std::vector<std::size_t>{0, 1}));
    // A pending request is found by part of its URL.
    EXPECT_EQ(http->findPending("b.png"), 1u);

    // The requests are answered in reverse order, and the callbacks later run in that answered
    // order, b before a.
    http->fail(1, platform::HttpErrorCode::TimedOut, "timed out");
    http->replyJson(0, {{"code", 20011}});
    EXPECT_TRUE(order.empty());  // nothing runs before the loop does
    app.advance(0);
    EXPECT_EQ(order, (std::vector<std::string>{"b:timed out", "a:{\"code\":20011}"}));
    EXPECT_TRUE(http->pending().empty());
    // A request that has already been answered cannot be answered again.
    EXPECT_THROW(http->reply(0, 200, "text/html", "{}"), std::logic_error);
}

TEST(ScriptedHttpClient, SynchronousRequestsUseResponders) {
    TestProcess app;
    ScriptedHttpClient http;
    // A responder serves only the exact URL it was registered for.
    http.respondTo("http://h/pic.jpg", ScriptedHttpClient::makeResult(200, "image/jpeg", "JPEG"));
    auto hit = http.send(platform::HttpRequest::get("http://h/pic.jpg"));
    EXPECT_EQ(hit.body, "JPEG");
    EXPECT_EQ(hit.mediaType, "image/jpeg");
    auto miss = http.send(platform::HttpRequest::get("http://h/other.jpg"));
    // A URL with no responder yields a result that was never answered.
    EXPECT_FALSE(miss.answered());
    // Synchronous sends are recorded too, both the hit and the miss.
    EXPECT_EQ(http.count(), 2u);
    EXPECT_TRUE(http.last().synchronous);

    http.setAccepting(false);
    // While the client is not accepting, get returns false, records nothing and never calls back.
    EXPECT_FALSE(http.get("http://h/c", [](const HttpResult&) { FAIL(); }));
    EXPECT_EQ(http.count(), 2u);
}
