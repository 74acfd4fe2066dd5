// A page has one alert at a time, as a browser's alert holds its script until it is answered, and
// the alerts it has on their way go with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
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
};

TEST(PageAlert, OneAlertOfAPageAtATime) {
    AlertWorld w;
    w.show(
        "<script>setTimeout(function () { alert('while the first is up') }, 100);"
        "setTimeout(function () { alert('after the answer') }, 2000);"
        "for (var i = 0; i < 100000; i++) alert('a' + i)</script>");
    EXPECT_EQ(w.page->heard, std::vector<std::string>{"a0"});
    EXPECT_EQ(w.queued(), 1u);
    w.process.advance(1);
    EXPECT_EQ(w.page->heard, std::vector<std::string>{"a0"}) << "dropped while the first is up";
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    w.process.advance(1.5);
    EXPECT_EQ(w.page->heard, (std::vector<std::string>{"a0", "after the answer"}));
    EXPECT_EQ(w.shown(), "after the answer");
    EXPECT_EQ(w.queued(), 1u);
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
