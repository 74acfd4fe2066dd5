/*
 * Tests loading pages into the web view, with each delegate call recorded as text such as "ask
 * <address> other", "start", "finish" or "fail <code>". Nothing is delivered from inside a load
 * call; the world's loop delivers it, and w.run drives that loop. Most tests use the world's fake
 * HTTP client, whose pending requests are answered by reply or fail, so the test chooses when each
 * answer arrives; the last test swaps in the real curl client against a server on this machine. A
 * load finishes only after its pictures are answered, and a new or stopped load drops what the
 * previous one had not delivered.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/net/CurlHttpClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/web/WebWorld.h"

using web_test::WebWorld;
using Events = std::vector<std::string>;

namespace {

// Two pictures, so the load waits on two requests; the second carries its own width.
constexpr const char* kPicturePage =
    "<html><head><title>通知</title></head><body><p>今日配送</p>"
    "<img src='http://127.0.0.1:9/a.png'><img src='http://127.0.0.1:9/b.png' width=100></body></html>";

TEST(WebViewLoad, TextLoadsThroughTheLoopAndFinishesAfterItsPictures) {
    WebWorld w;
    w.web->loadHTMLString(kPicturePage, "");
    EXPECT_TRUE(w.recorder->events.empty()) << "nothing is called from inside the load call";
    EXPECT_TRUE(w.web->isLoading());
    w.run();
    // Only "start": the finish waits on both picture requests still pending.
    EXPECT_EQ(w.recorder->events, Events{"start"}) << "the pictures are still on their way";
    ASSERT_EQ(w.http->pending().size(), 2u);
    EXPECT_EQ(w.http->request(w.http->pending()[0]).url, "http://127.0.0.1:9/a.png");

    w.answerPictures(600, 400);
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
    EXPECT_FALSE(w.web->isLoading());
    EXPECT_EQ(w.web->document()->title(), "通知");
    // The 600-point picture is laid out within the page's 304 points (8-point body margins); the
    // content height has room for both pictures.
    EXPECT_EQ(w.web->stringByEvaluatingJavaScriptFromString("document.images[0].width"), "600");
    EXPECT_GT(w.web->scrollView()->contentSize().height, 200 + 66);
    EXPECT_EQ(w.web->scrollView()->contentSize().width, 320);
}

TEST(WebViewLoad, PicturesThatFailOrLieAboutTheirSizeStillFinish) {
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    std::string huge = web_test::pngOf(2, 2);
    // The header claims 100000 x 100000 pixels.
    huge[16] = 0, huge[17] = 1, huge[18] = (char)0x86, huge[19] = (char)0xA0;
    huge[20] = 0, huge[21] = 1, huge[22] = (char)0x86, huge[23] = (char)0xA0;
    for (const Case& c : {Case{"missing", "not found", 404}, Case{"not a picture", "<html>", 200},
                          Case{"enormous", huge, 200}, Case{"empty", "", 200}}) {
        WebWorld w;
        w.show("<p>x</p><img src='http://127.0.0.1:9/a.png'><img src='https://host/b.png' width=-5 height=0>");
        for (auto id : w.http->pending()) w.http->reply(id, c.status, "image/png", c.body);
        w.run();
        EXPECT_EQ(w.recorder->events, (Events{"start", "finish"})) << c.name;
        EXPECT_GT(w.web->scrollView()->contentSize().height, 0) << c.name;
    }
}

TEST(WebViewLoad, PicturesOverPlainHttpToOtherHostsAreNotFetched) {
    WebWorld w;
    w.show("<img src='http://example.com/a.png'><img src='file:///etc/passwd'><img src='/relative.png'>");
    EXPECT_TRUE(w.http->requests().empty());
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
}

TEST(WebViewLoad, AddressesOutsideTheRuleFailWithoutARequest) {
    struct Case {
        std::string address;
        std::string failure;
    };
    // The delegate is asked first and the load starts, then fails without a request: plain HTTP to
    // another host fails with one code, any other scheme with another.
    for (const Case& c : {Case{"http://example.com/terms", "fail -1022"}, Case{"ftp://127.0.0.1/x", "fail -1002"},
                          Case{"file:///etc/passwd", "fail -1002"}, Case{"tel://10086", "fail -1002"}}) {
        WebWorld w;
        w.web->loadRequest(c.address);
        w.run();
        EXPECT_EQ(w.recorder->events, (Events{"ask " + c.address + " other", "start", c.failure})) << c.address;
        EXPECT_TRUE(w.http->requests().empty()) << c.address;
    }
}

TEST(WebViewLoad, ADelegateThatRefusesStopsTheLoad) {
    WebWorld w;
    // A refusal ends the load before "start": only the ask is recorded.
    w.recorder->allow = false;
    w.web->loadRequest("https://host/page");
    w.run();
    EXPECT_EQ(w.recorder->events, Events{"ask https://host/page other"});
    EXPECT_FALSE(w.web->isLoading());
    EXPECT_TRUE(w.http->requests().empty());
}

TEST(WebViewLoad, ATransportFailureFailsTheLoadAndAServerErrorPageIsShown) {
    WebWorld w;
    w.web->loadRequest("https://host/page");
    w.run();
    // A timeout fails the load with -1001 and leaves no document.
    w.http->fail(w.http->last().id, platform::HttpErrorCode::TimedOut);
    w.run();
    EXPECT_EQ(w.recorder->events.back(), "fail -1001");
    EXPECT_EQ(w.web->document(), nullptr);

    w.recorder->events.clear();
    w.web->loadRequest("https://host/missing");
    w.run();
    // An HTTP 404 is not a failure: its body is shown as the page and the load finishes.
    w.http->reply(w.http->last().id, 404, "text/html", "<title>404</title><h1>Not Found</h1>");
    w.run();
    EXPECT_EQ(w.recorder->events, (Events{"ask https://host/missing other", "start", "finish"}));
    EXPECT_EQ(w.web->document()->title(), "404");
}

TEST(WebViewLoad, ANewLoadDropsWhatThePreviousOneHadNotDelivered) {
    WebWorld w;
    w.web->loadRequest("https://host/first");
    w.run();
    auto first = w.http->last().id;
    w.web->loadHTMLString("<title>second</title>", "");
    // The first page's answer arrives after the second load began; it is dropped, so two starts,
    // one finish and the second title.
    w.http->reply(first, 200, "text/html", "<title>first</title>");
    w.run();
    EXPECT_EQ(w.recorder->events, (Events{"ask https://host/first other", "start", "start", "finish"}));
    EXPECT_EQ(w.web->document()->title(), "second");

    w.web->loadHTMLString("<title>third</title>", "");
    w.web->stopLoading();
    w.run();
    // Stopped before the loop ran, the third load never replaces the shown page.
    EXPECT_EQ(w.web->document()->title(), "second");
}

TEST(WebViewLoad, BadPagesAreLaidOutOrRefusedQuickly) {
    // 5 MB is refused; 10,000 nested divs fail; the rest must lay out and finish, all within 10 s
    // of real time.
    std::string tooBig = "<p>" + std::string(5 * 1024 * 1024, 'x') + "</p>";
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<div>";
    std::string soup;
    for (int i = 0; i < 20000; ++i) soup += "<b><i></b><table><td>x</i><p><li><</tr>&#;&amp<!--";
    struct Case {
        const char* name;
        std::string html;
        const char* outcome;
    };
    for (const Case& c : {Case{"5 MB", tooBig, "fail -1103"}, Case{"10,000 levels", deep, "fail -1017"},
                          Case{"not UTF-8", "<p>\xB6\xA9\xB5\xA5\xFF\xFE</p>", "finish"},
                          Case{"NUL bytes", std::string("<p>a\0b</p>", 10), "finish"},
                          Case{"tag soup", soup, "finish"}, Case{"empty", "", "finish"}}) {
        WebWorld w;
        auto started = std::chrono::steady_clock::now();
        w.show(c.html);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(w.recorder->events, (Events{"start", c.outcome})) << c.name;
        EXPECT_LT(seconds, 10.0) << c.name;
    }
}

TEST(WebViewLoad, AcceptsTheDeepestNestingItAllows) {
    WebWorld w;
    std::string html;
    // 400 levels are accepted while 10,000 fail, so the nesting limit lies between them.
    for (int i = 0; i < 400; ++i) html += "<div style='padding-left:1px'>";
    w.show(html + "底");
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
    EXPECT_GT(w.web->scrollView()->contentSize().height, 0);
}

// The real client against a server on this machine: the page, then its picture.
TEST(WebViewLoad, LoadsByAddressFromALoopbackServer) {
    testing_support::LoopbackServer server;  // outlives the client, which closes its connections first
    WebWorld w;
    // The fake client no longer sees these requests; the loop runs until loading stops, for up to
    // 10 s.
    w.process.process().set<platform::HttpClient>(std::make_shared<platform::CurlHttpClient>());
    testing_support::LoopbackServer::Reply page, logo;
    page.body = "<html><head><meta name='viewport' content='width=device-width'>"
                "<title>注册服务条款</title></head><body><h1>条款</h1><img src='/logo.png'></body></html>";
    logo.contentType = "image/png";
    logo.body = web_test::pngOf(40, 30);
    server.reply("/Webapp/Index/zcxy", page);
    server.reply("/logo.png", logo);
    w.web->loadRequest(server.url("/Webapp/Index/zcxy"));
    ASSERT_TRUE(w.process.loop().runUntil([&] { return !w.web->isLoading(); }, 10.0));
    EXPECT_EQ(w.recorder->events.back(), "finish");
    EXPECT_EQ(w.web->document()->title(), "注册服务条款");
    // Two requests: the page and its picture, whose relative address resolves against the page's;
    // the picture keeps its own 40x30 size.
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(w.web->stringByEvaluatingJavaScriptFromString("document.images[0].width + 'x' + document.images[0].height"),
              "40x30");
}

}  // namespace
