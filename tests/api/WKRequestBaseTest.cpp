/*
 * Drives WKRequestBase::sendPostWithUrl through ApiWorld's scripted HTTP client and virtual clock,
 * checked against one shared table of server answers. Each row states whether a request sent with
 * a hint ends in the failure toast, and whether its callback gets the parsed reply, an error, or
 * neither. A test sends, answers the last recorded request or fails it, and advances by zero so
 * the completion runs. It then compares the callback, the busy overlays and the toasts. Further
 * tests cover the offline check, body encoding, a client that refuses, overlapping requests, a
 * callback that starts another request, and how the failure toast text is built.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/WKRequestBase.h"
#include "tests/api/ApiWorld.h"

using platform::HttpErrorCode;
using platform::Json;
using api_test::ApiWorld;

namespace {

const std::string kUrl = std::string(ApiWorld::kMainBase) + "/Home/Ordergrab/service_grab";

// How the scripted server answers.
struct Answer {
    // The defaults describe a 200 text/html reply; when transportFailure is set the other fields
    // are ignored and the request is failed instead.
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    bool transportFailure = false;
};

// The default content type is the one the table accepts as success.
Answer json(const Json& reply, int status = 200, std::string type = "text/html; charset=utf-8") {
    return {status, std::move(type), reply.dump(), false};
}

// Neither means the callback runs once with both pointers null.
enum class Outcome { Reply, Error, Neither };

struct Row {
    const char* name;
    Answer answer;
    // True when the hinted request must show the failure toast built from "正在抢单".
    bool toastWhenHinted;  // "抢单失败"
    Outcome outcome;
};

// One table for the whole reply path: what the hinted request toasts and what the callback gets.
const std::vector<Row>& rows() {
    // Success needs a status from 200 to 299, a text/html media type compared without case and not
    // by prefix, and a body that parses as an object or array; a bare number counts as an error.
    // An empty or blank body gives Neither under any type: with application/json an empty body is
    // Neither, while the same type with a JSON body is an error. Among the Reply rows only codes
    // 20011 and 10001 skip the toast, and every Error and Neither row toasts.
    static const std::vector<Row> table = {
        {"20011 as a number", json({{"code", 20011}, {"msg", "ok"}}), false, Outcome::Reply},
        {"20011 as a text", json({{"code", "20011"}}), false, Outcome::Reply},
        {"10001: exhausted, still no toast", json({{"code", 10001}}), false, Outcome::Reply},
        {"30005 as a number", json({{"code", 30005}}), true, Outcome::Reply},
        {"30005 as a text", json({{"code", "30005"}}), true, Outcome::Reply},
        {"unknown code", json({{"code", 99999}}), true, Outcome::Reply},
        {"code not a number", json({{"code", "abc"}}), true, Outcome::Reply},
        {"code null", json({{"code", nullptr}}), true, Outcome::Reply},
        {"code with an empty message", json({{"code", 30006}}), true, Outcome::Reply},
        {"no code", json({{"msg", "没有代码"}, {"data", Json::object()}}), true, Outcome::Reply},
        {"a list rather than an object", json(Json::array({1, 2})), true, Outcome::Reply},
        {"media type in capitals, no parameters", json({{"code", 20011}}, 200, "TEXT/HTML"), false, Outcome::Reply},
        {"201 is a success", json({{"code", 20011}}, 201), false, Outcome::Reply},
        {"299 is a success", json({{"code", 20011}}, 299), false, Outcome::Reply},
        {"20011 as a fraction-free float", json({{"code", 20011.0}}), false, Outcome::Reply},
        {"code true", json({{"code", true}}), true, Outcome::Reply},
        {"code as a list", json({{"code", {20011}}}), true, Outcome::Reply},
        {"empty body", {200, "text/html", "", false}, true, Outcome::Neither},
        {"single blank", {200, "text/html", " ", false}, true, Outcome::Neither},
        {"empty body under another label", {200, "application/json", "", false}, true, Outcome::Neither},
        {"status 300", json({{"code", 20011}}, 300), true, Outcome::Error},
        {"status 500 with JSON", json({{"code", 20011}}, 500), true, Outcome::Error},
        {"status 404", {404, "text/html", "<html></html>", false}, true, Outcome::Error},
        {"application/json", json({{"code", 20011}}, 200, "application/json"), true, Outcome::Error},
        {"text/plain", json({{"code", 20011}}, 200, "text/plain"), true, Outcome::Error},
        {"a longer type that starts like it", json({{"code", 20011}}, 200, "text/htmlx"), true, Outcome::Error},
        {"no content type", json({{"code", 20011}}, 200, ""), true, Outcome::Error},
        {"not JSON", {200, "text/html", "<html>busy</html>", false}, true, Outcome::Error},
        {"a bare JSON number", {200, "text/html", "20011", false}, true, Outcome::Error},
        {"truncated JSON", {200, "text/html", "{\"code\": 200", false}, true, Outcome::Error},
        {"transport failure", {0, "", "", true}, true, Outcome::Error},
    };
    return table;
}

// calls catches a callback that runs twice or never; reply is only set when the pointer is
// non-null.
struct Seen {
    int calls = 0;
    bool error = false;
    std::optional<Json> reply;
};

// Captures seen by reference, so seen must outlive the request.
RequestCallback recorder(Seen& seen) {
    return [&seen](const platform::HttpError* error, const Json* reply) {
        ++seen.calls;
        seen.error = error != nullptr;
        if (reply) seen.reply = *reply;
    };
}

// Always answers the most recently sent request; a failure is reported as TimedOut.
void answer(ApiWorld& world, const Answer& a) {
    if (a.transportFailure) {
        world.http->fail(world.http->last().id, HttpErrorCode::TimedOut, "timed out");
    } else {
        world.http->replyLast(a.status, a.contentType, a.body);
    }
}

// For a Reply the callback's JSON must equal the body parsed again, so the reply is passed through
// unchanged.
void expectOutcome(const Row& row, const Seen& seen) {
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.error, row.outcome == Outcome::Error);
    EXPECT_EQ(seen.reply.has_value(), row.outcome == Outcome::Reply);
    if (row.outcome == Outcome::Reply) {
        EXPECT_EQ(*seen.reply, Json::parse(row.answer.body));
    }
}

}  // namespace

TEST(WKRequestBase, HintedRequestShowsItsOverlayThenToastsWhenTheCodeAsksForIt) {
    for (const auto& row : rows()) {
        SCOPED_TRACE(row.name);
        ApiWorld world;
        Seen seen;
        EXPECT_TRUE(WKRequestBase::sendPostWithUrl(kUrl, {{"order_id", "7"}}, recorder(seen), "正在抢单"));
        EXPECT_EQ(world.busyOverlayTexts(), std::vector<std::string>{"正在抢单"});
        // Thirty seconds without an answer neither removes the overlay nor calls back.
        world.advance(30);  // the overlay stays while the request is out
        EXPECT_EQ(world.busyOverlayTexts(), std::vector<std::string>{"正在抢单"});
        EXPECT_EQ(seen.calls, 0);

        answer(world, row.answer);
        // The completion runs only when the clock is advanced, so advance(0) is needed before
        // checking.
        world.advance(0);
        expectOutcome(row, seen);
        EXPECT_TRUE(world.busyOverlayTexts().empty());
        if (row.toastWhenHinted) {
            EXPECT_EQ(world.toastTexts(), std::vector<std::string>{"抢单失败"});
            EXPECT_EQ(world.toastIcons(), std::vector<std::string>{"ProgressHUD.bundle/error.png"});
            // The failure toast lasts 1.0 second: still up at 0.99, gone at 1.0.
            world.advance(0.99);
            EXPECT_EQ(world.toastTexts().size(), 1u);
            world.advance(0.01);
        }
        EXPECT_TRUE(world.toastTexts().empty());
        // After the hide animation nothing remains on the key window, overlay or toast.
        world.advance(ApiWorld::kHideAnimation);
        EXPECT_EQ(world.overlaysOnKeyWindow(), 0u);  // nothing is left behind
    }
}

TEST(WKRequestBase, RequestWithoutHintNeverShowsAnOverlayOrAToast) {
    for (const auto& row : rows()) {
        SCOPED_TRACE(row.name);
        ApiWorld world;
        Seen seen;
        // Without a hint the same rows give the same callbacks, but no overlay or toast appears
        // even for rows that toast when hinted.
        EXPECT_TRUE(WKRequestBase::sendPostWithUrl(kUrl, {{"page", "0"}}, recorder(seen)));
        EXPECT_TRUE(world.busyOverlayTexts().empty());
        answer(world, row.answer);
        world.advance(0);
        expectOutcome(row, seen);
        EXPECT_TRUE(world.busyOverlayTexts().empty());
        EXPECT_TRUE(world.toastTexts().empty());
    }
}

TEST(WKRequestBase, OfflineSendsNothingShowsTheOfflineToastAndNeverCallsBack) {
    for (std::optional<std::string> hint : {std::optional<std::string>("正在登录"), std::optional<std::string>()}) {
        ApiWorld world;
        world.reachability->setStatus(platform::NetworkStatus::NotReachable);
        // The status change takes effect only after the clock runs, so advance(0) comes before the
        // send.
        world.advance(0);
        Seen seen;
        // Offline, the send returns false and reaches no client whether or not a hint is given.
        // Only the offline toast appears, lasting 1.5 seconds, and the callback never runs, even
        // 120 seconds later.
        EXPECT_FALSE(WKRequestBase::sendPostWithUrl(kUrl, {}, recorder(seen), hint));
        EXPECT_EQ(world.http->count(), 0u);
        EXPECT_TRUE(world.busyOverlayTexts().empty());
        EXPECT_EQ(world.toastTexts(), std::vector<std::string>{"请检测您的网络连接"});
        EXPECT_EQ(world.toastIcons(), std::vector<std::string>{"ProgressHUD.bundle/error.png"});
        world.advance(1.49);
        EXPECT_EQ(world.toastTexts().size(), 1u);
        world.advance(0.01);
        EXPECT_TRUE(world.toastTexts().empty());
        world.advance(ApiWorld::kHideAnimation);
        EXPECT_EQ(world.overlaysOnKeyWindow(), 0u);
        world.advance(120);
        EXPECT_EQ(seen.calls, 0);
    }
}

TEST(WKRequestBase, NetworkCheckOnItsOwn) {
    ApiWorld world;
    // The default status counts as reachable and so does WWAN; only NotReachable returns false and
    // shows the offline toast.
    EXPECT_TRUE(WKRequestBase::checkNetworkState());
    EXPECT_TRUE(world.toastTexts().empty());
    world.reachability->setStatus(platform::NetworkStatus::ReachableViaWWAN);
    world.advance(0);
    EXPECT_TRUE(WKRequestBase::checkNetworkState());
    world.reachability->setStatus(platform::NetworkStatus::NotReachable);
    world.advance(0);
    EXPECT_FALSE(WKRequestBase::checkNetworkState());
    EXPECT_EQ(world.toastTexts(), std::vector<std::string>{"请检测您的网络连接"});
}

TEST(WKRequestBase, NumericFieldsAreWrittenInDecimalAndTheBodyIsSortedByName) {
    ApiWorld world;
    // The integer 1LL is written as "1", the fields come out sorted by name, and the space and "&"
    // are percent-encoded as %20 and %26.
    WKRequestBase::sendPostWithUrl(kUrl, {{"sms_type", 1LL}, {"app_type", "1"}, {"user_account", "a b&c"}},
                                   nullptr);
    EXPECT_EQ(world.http->last().body, "app_type=1&sms_type=1&user_account=a%20b%26c");
}

TEST(WKRequestBase, AClientThatRefusesTheRequestLeavesNoOverlayAndNoCallback) {
    ApiWorld world;
    // When the client refuses, the send returns false and neither an overlay nor a callback is
    // left behind.
    world.http->setAccepting(false);
    Seen seen;
    EXPECT_FALSE(WKRequestBase::sendPostWithUrl(kUrl, {}, recorder(seen), "正在提交"));
    EXPECT_TRUE(world.busyOverlayTexts().empty());
    world.advance(10);
    EXPECT_EQ(seen.calls, 0);
}

TEST(WKRequestBase, RequestsInFlightEachHideTheirOwnOverlay) {
    ApiWorld world;
    Seen first, second;
    WKRequestBase::sendPostWithUrl(kUrl, {}, recorder(first), "正在签到");
    auto firstId = world.http->last().id;
    WKRequestBase::sendPostWithUrl(kUrl, {}, recorder(second), "正在结算");
    auto secondId = world.http->last().id;
    // Overlays stack in the order sent; the second request is answered first and removes only its
    // own overlay.
    EXPECT_EQ(world.busyOverlayTexts(), (std::vector<std::string>{"正在签到", "正在结算"}));

    world.http->replyJson(secondId, {{"code", 30028}});
    world.advance(0);
    EXPECT_EQ(world.busyOverlayTexts(), std::vector<std::string>{"正在签到"});
    EXPECT_EQ(world.toastTexts(), std::vector<std::string>{"结算失败"});
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.calls, 0);

    // No toast from the first hint is added, so code 30025 gets no toast here while 30028 did.
    world.http->replyJson(firstId, {{"code", 30025}});
    world.advance(0);
    EXPECT_TRUE(world.busyOverlayTexts().empty());
    EXPECT_EQ(world.toastTexts(), std::vector<std::string>{"结算失败"});
    EXPECT_EQ(first.calls, 1);
}

TEST(WKRequestBase, ACallbackMayStartTheNextRequest) {
    ApiWorld world;
    Seen second;
    // The callback sends the next request from inside the completion; the count of 2 and the
    // single overlay show it was sent and that the first overlay was already gone.
    WKRequestBase::sendPostWithUrl(kUrl, {}, [&](const platform::HttpError*, const Json*) {
        WKRequestBase::sendPostWithUrl(kUrl, {{"again", "1"}}, recorder(second), "正在提交");
    }, "正在提交");
    world.http->replyLastJson({{"code", 10006}});
    world.advance(0);
    ASSERT_EQ(world.http->count(), 2u);
    EXPECT_EQ(world.busyOverlayTexts(), std::vector<std::string>{"正在提交"});
    world.http->replyLastJson({{"code", 10006}});
    world.advance(0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(world.busyOverlayTexts().empty());
}

TEST(WKNetWorkConnection, FailureToastCutsTheHintByCharactersNotBytes) {
    // The first two characters of the hint are dropped and the suffix is added. An emoji counts as
    // one character, so "正在😀" keeps it whole, and a hint of one character or none leaves just the
    // suffix.
    EXPECT_EQ(WKNetWorkConnection::failureToastText("正在登录"), "登录失败");
    EXPECT_EQ(WKNetWorkConnection::failureToastText("正在抢单"), "抢单失败");
    EXPECT_EQ(WKNetWorkConnection::failureToastText("ab登录"), "登录失败");
    EXPECT_EQ(WKNetWorkConnection::failureToastText("正在😀"), "😀失败");
    EXPECT_EQ(WKNetWorkConnection::failureToastText("正"), "失败");
    EXPECT_EQ(WKNetWorkConnection::failureToastText(""), "失败");
}
