// Every alert a page asks for reaches the web view's hook, in order, once the script has returned;
// of the alerts the hook puts up one is on screen and the newest waits; and those the page has on
// their way, or waiting, go with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/PageAlerts.h"
#include "tests/web/WebWorld.h"

using web_test::WebWorld;

namespace {

// A web view that turns the page's alerts into the app's own, as the payment page does.
class AlertShowingWebView : public platform::WebView {
public:
    using WebView::WebView;
    std::vector<std::string> heard;
    void webViewRunJavaScriptAlertPanelWithMessage(const std::string& message) override {
        heard.push_back(message);
        std::make_shared<platform::AlertView>("页面", message, std::weak_ptr<platform::AlertViewDelegate>(), "确定",
                                              std::vector<std::string>{})
            ->show();
    }
};

struct AlertWorld : WebWorld {
    std::shared_ptr<AlertShowingWebView> page = std::make_shared<AlertShowingWebView>(platform::Rect{0, 64, 320, 504});
    AlertWorld() {
        web->removeFromSuperview();
        window->addSubview(page);
    }
    void show(const std::string& html) {
        page->loadHTMLString(html);
        run();
    }
    std::string shown() const {
        auto alert = std::dynamic_pointer_cast<platform::AlertView>(ui.visibleAlert());
        return alert ? alert->message() : "<none>";
    }
    std::size_t queued() const { return platform::QueuedAlert::queue().size(); }
    // The message of the alert that waits behind the one on screen.
    std::string waiting() const {
        auto queue = platform::QueuedAlert::queue();
        auto alert = queue.size() > 1 ? std::dynamic_pointer_cast<platform::AlertView>(queue[1]) : nullptr;
        return alert ? alert->message() : "<none>";
    }
};

TEST(PageAlert, EveryAlertReachesTheHookAndOneIsUpWithTheNewestWaiting) {
    AlertWorld w;
    web_test::Console console;
    w.show(
        "<script>setTimeout(function () { alert('while the first is up') }, 100);"
        "setTimeout(function () { alert('after the answers') }, 2000);"
        "for (var i = 0; i < 2000; i++) alert('a' + i)</script>");
    // Past those that may be on their way at once, the newest takes the last one's place.
    const std::size_t most = platform::PageAlerts::kMaxOnTheirWay;
    ASSERT_EQ(w.page->heard.size(), most);
    EXPECT_EQ(w.page->heard[most - 2], "a" + std::to_string(most - 2));
    EXPECT_EQ(w.page->heard.back(), "a1999");
    EXPECT_EQ(console.count(std::to_string(2000 - most) + " alerts of the page were passed over"), 1u);
    EXPECT_EQ(w.shown(), "a0");
    EXPECT_EQ(w.waiting(), "a1999");
    EXPECT_EQ(w.queued(), 2u);

    w.process.advance(1);
    EXPECT_EQ(w.page->heard.back(), "while the first is up");
    EXPECT_EQ(w.waiting(), "while the first is up") << "the newest waits";
    EXPECT_EQ(w.queued(), 2u);
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    EXPECT_EQ(w.shown(), "while the first is up");
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    EXPECT_EQ(w.queued(), 0u);
    w.process.advance(1.5);
    EXPECT_EQ(w.page->heard.back(), "after the answers");
    EXPECT_EQ(w.shown(), "after the answers");
    EXPECT_EQ(w.page->heard.size(), most + 2);
}

TEST(PageAlert, ThePagesAlertsGoWithIt) {
    struct Case {
        const char* name;
        std::function<void(AlertWorld&)> go;  // the page goes, its alert on its way or up
        std::size_t left;                     // alerts still queued
    };
    const Case cases[] = {
        {"on its way, the page dropped for its layout",
         [](AlertWorld& w) { w.page->stringByEvaluatingJavaScriptFromString("grow()"); }, 0},
        {"on its way, the web view gone",
         [](AlertWorld& w) {
             w.page->removeFromSuperview();
             w.page.reset();
         },
         0},
        {"up, the web view gone",
         [](AlertWorld& w) {
             w.run();
             w.page->removeFromSuperview();
             w.page.reset();
         },
         0},
        {"waiting behind another alert, a new page",
         [](AlertWorld& w) {
             std::make_shared<platform::AlertView>("应用", "先来的", std::weak_ptr<platform::AlertViewDelegate>(), "好",
                                                   std::vector<std::string>{})
                 ->show();
             w.run();
             EXPECT_EQ(w.queued(), 2u);
             w.page->loadHTMLString("<p>下一页</p>");
         },
         1},
        // The courier sees it: it stays to be answered while the web view does.
        {"up, a new page",
         [](AlertWorld& w) {
             w.run();
             w.page->loadHTMLString("<p>下一页</p>");
         },
         1},
        {"up and another waiting, a new page",
         [](AlertWorld& w) {
             w.page->stringByEvaluatingJavaScriptFromString("alert('余额不足')");
             w.run();
             EXPECT_EQ(w.queued(), 2u);
             w.page->loadHTMLString("<p>下一页</p>");
         },
         1},
    };
    std::string page =
        "<script>function grow() { var divs = document.getElementsByTagName('div');"
        " for (var i = 0; i < divs.length; ++i) divs[i].setAttribute('style', 'height:100000px') }"
        "</script>";
    for (int i = 0; i < 40; ++i) page += "<div>x</div>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlertWorld w;
        w.show(page);
        w.page->stringByEvaluatingJavaScriptFromString("alert('支付成功')");
        c.go(w);
        w.run();
        EXPECT_EQ(w.queued(), c.left);
    }
}

}  // namespace
