#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/render/HtmlPage.h"
#include "platform/web/PageScript.h"
#include "tests/web/WebWorld.h"

using web_test::Console;
using web_test::scriptOf;
using web_test::WebWorld;
using Events = std::vector<std::string>;

namespace {

// Each link is a block 40 points high: the first at the top of the page, the next below it.
constexpr const char* kLinks =
    "<body style='margin:0'>"
    "<a href='tel:4008001234' style='display:block;height:40px'>拨打客服</a>"
    "<a href='https://shop.example/item?id=1' style='display:block;height:40px'>商品</a>"
    "<a href='/help/5' style='display:block;height:40px'>帮助</a>"
    "<p style='height:40px'>正文</p></body>";

TEST(WebLink, TappedLinksGoToTheDelegateAndOnlyAllowedWebLinksLoad) {
    WebWorld w;
    w.web->loadHTMLString(kLinks, "https://host/page/");
    w.run();
    w.recorder->events.clear();

    w.recorder->allow = false;
    w.ui.tapAt({100, 64 + 20});
    w.ui.tapAt({100, 64 + 60});
    w.ui.tapAt({100, 64 + 100});
    w.ui.tapAt({100, 64 + 140});  // text, no link
    w.run();
    EXPECT_EQ(w.recorder->events, (Events{"ask tel:4008001234 link", "ask https://shop.example/item?id=1 link",
                                          "ask https://host/help/5 link"}));
    EXPECT_TRUE(w.http->requests().empty()) << "the page opens nothing by itself";

    // A telephone address the delegate allows is still not opened by the page.
    w.recorder->events.clear();
    w.recorder->allow = true;
    w.ui.tapAt({100, 64 + 20});
    w.run();
    EXPECT_EQ(w.recorder->events, Events{"ask tel:4008001234 link"});
    EXPECT_TRUE(w.http->requests().empty());

    // A web link the delegate allows loads in the web view.
    w.recorder->events.clear();
    w.ui.tapAt({100, 64 + 60});
    w.run();
    EXPECT_EQ(w.recorder->events, (Events{"ask https://shop.example/item?id=1 link", "start"}));
    ASSERT_EQ(w.http->requests().size(), 1u);
    EXPECT_EQ(w.http->last().url, "https://shop.example/item?id=1");
}

// A page's own scripts, inline documents and this machine's files are no place a page may go: the
// delegate is not asked, nothing loads, and whoever runs the app reads where the page tried to go.
TEST(WebLink, APageMayNotGoToScriptsInlineDocumentsOrFilesAndIsLogged) {
    WebWorld w;
    std::vector<std::string> logged;
    platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    w.web->loadHTMLString(
        "<body style='margin:0'>"
        "<a href='javascript:alert(1)' style='display:block;height:40px'>a</a>"
        "<a href=' FILE:///etc/passwd' style='display:block;height:40px'>b</a>"
        "<a href='data:text/html,<p>x</p>' style='display:block;height:40px'>c</a></body>",
        "https://host/page/");
    w.run();
    w.recorder->events.clear();
    w.ui.tapAt({100, 64 + 20});
    w.ui.tapAt({100, 64 + 60});
    w.ui.tapAt({100, 64 + 100});
    w.web->stringByEvaluatingJavaScriptFromString("location.href = 'javascript:void(0)'");
    w.run();
    EXPECT_TRUE(w.recorder->events.empty());
    EXPECT_TRUE(w.http->requests().empty());
    EXPECT_EQ(logged, (std::vector<std::string>{"web view: https://host/page/ may not go to javascript:alert(1)",
                                                "web view: https://host/page/ may not go to FILE:///etc/passwd",
                                                "web view: https://host/page/ may not go to data:text/html,<p>x</p>",
                                                "web view: https://host/page/ may not go to javascript:void(0)"}));
    platform::Log::setSink({});
}

TEST(WebLink, ADragScrollsThePageInsteadOfFollowingALink) {
    WebWorld w;
    std::string tall = kLinks;
    tall.insert(tall.find("</body>"), "<div style='height:2000px'></div>");
    w.show(tall);
    w.recorder->events.clear();
    auto scroll = w.web->scrollView();
    EXPECT_GT(scroll->contentSize().height, 2000);
    scroll->setShowsVerticalScrollIndicator(false);
    w.ui.drag({100, 64 + 300}, {100, 64 + 20});
    w.process.advance(1);
    EXPECT_GT(scroll->contentOffset().y, 100);
    EXPECT_TRUE(w.recorder->events.empty());
}

// Pages that load themselves, as a payment page that says its result and loads itself again does:
// the pages a page's script loads go on under the budget its scripts had spent, and pages load at
// most kMaxLoadsWithoutTap pages one after another; a tapped link starts afresh.
TEST(WebLink, PagesThatAPageLoadsShareItsBudgetAndComeToAnEndWithoutATap) {
    constexpr platform::web::ScriptBudgets kSmall{.pageSeconds = 0.2, .sliceSeconds = 0.02};
    constexpr int kMost = platform::WebView::kMaxLoadsWithoutTap;
    const std::string again = "<a href='again' style='display:block;height:40px'>再来</a>";
    struct Case {
        const char* name;
        std::string page;
        bool spinning;
    };
    const Case cases[] = {
        {"says its result and loads itself", again + "<script>alert('支付中'); location.href = location.href</script>",
         false},
        {"spins a while, then loads itself",
         again + "<script>while (true) {}</script><script>location.href = location.href</script>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebWorld w;
        platform::HtmlPage::installEngine({.layoutSeconds = web_test::kPageBudget, .scripts = kSmall});
        Console console;
        // The server answers each load at once, for 30 s.
        auto serve = [&w, &c] {
            for (int step = 0; step < 300; ++step) {
                for (auto id : w.http->pending()) w.http->reply(id, 200, "text/html", c.page);
                w.process.advance(0.1);
            }
        };
        w.open("https://shop.example/pay/order", c.page);
        serve();
        const std::size_t loads = w.http->count();
        if (c.spinning) {
            EXPECT_GE(loads, 2u);
            EXPECT_LT(loads, 1u + kMost) << "the budget ran out first";
            EXPECT_LT(scriptOf(w).secondsSpent(), kSmall.pageSeconds + 0.25) << "one budget over the pages";
            EXPECT_EQ(console.count("past the page's budget: they stop"), 1u);
        } else {
            EXPECT_EQ(loads, 1u + kMost);
            EXPECT_EQ(w.web->alerts.size(), 1u + kMost);
            EXPECT_EQ(console.count("one after another without a tap"), 1u);
        }
        w.ui.tapAt({100, 64 + 20});
        serve();
        EXPECT_EQ(w.http->requests()[loads].url, "https://shop.example/pay/again") << "a tapped link loads";
        if (!c.spinning) {
            EXPECT_EQ(w.http->count(), loads + 1 + kMost) << "and starts afresh";
        }
    }
}

}  // namespace

// A page's script that asks to go elsewhere just before the app loads another page leads nowhere:
// the app's load came later and is the one shown, with nothing fetched for the page's ask.
TEST(WebLink, WhereAPageAskedToGoBeforeTheAppLoadedAnotherIsNotLoaded) {
    WebWorld w;
    w.open("https://shop.example/pay/order", "<p>支付</p>");
    const std::size_t loads = w.http->count();
    w.web->stringByEvaluatingJavaScriptFromString("location.href = 'https://shop.example/pay/elsewhere'");
    w.web->loadHTMLString("<p>订单大厅</p>", "");
    w.run();
    EXPECT_EQ(w.http->count(), loads);
    EXPECT_FALSE(w.web->isLoading());
}
