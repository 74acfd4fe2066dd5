// The payment web view: the page's alert becomes the payment-result alert, and answering it
// announces the page's own words as "aliPayDone".
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>

#include "info/JavaScriptAlertOfUIWebView.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/render/HtmlPage.h"
#include "platform/ui/Window.h"
#include "tests/support/ScriptedHttpClient.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing::ElementsAre;

namespace {

struct PaymentWorld {
    testing_support::TestProcess process;
    testing_support::UIDriver ui{process};
    std::shared_ptr<testing_support::ScriptedHttpClient> http = std::make_shared<testing_support::ScriptedHttpClient>();
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    std::shared_ptr<JavaScriptAlertOfUIWebView> web = std::make_shared<JavaScriptAlertOfUIWebView>(Rect{0, 64, 320, 504});
    std::vector<std::string> announced;
    std::shared_ptr<const void> observer;

    PaymentWorld() {
        HtmlPage::installEngine();
        process.process().set<HttpClient>(http);
        window->makeKeyAndVisible();
        window->addSubview(web);
        web->loadHTMLString("<html><body><h1>订单支付</h1></body></html>");
        ui.settle();
        observer = NotificationCenter::defaultCenter()->addObserverForName(
            JavaScriptAlertOfUIWebView::kPayDoneNotification, nullptr, [this](const Notification& n) {
                announced.push_back(n.object.text() ? *n.object.text() : "<not a text>");
            });
    }
    // Opens `address`, which the server answers with `page`.
    void open(const std::string& address, const std::string& page) {
        web->loadRequest(address);
        ui.settle();
        http->reply(http->last().id, 200, "text/html; charset=utf-8", page);
        ui.settle();
    }
    // The app's script makes the page alert, as the page's own would.
    void pageAlerts(const std::string& message) {
        web->stringByEvaluatingJavaScriptFromString("alert(" + Json(message).dump() + ")");
        ui.settle();
    }
    std::string shownMessage() const {
        auto alert = std::dynamic_pointer_cast<AlertView>(ui.visibleAlert());
        return alert ? alert->message() : "<no alert>";
    }
};

}  // namespace

TEST(PaymentResult, OnlyTheExactPaidWordsShowSuccessAndTheAnnouncementCarriesThePagesText) {
    struct Case {
        const char* page;
        const char* shown;
    };
    for (const Case& c : {Case{"支付成功", JavaScriptAlertOfUIWebView::kSuccessText},
                          Case{"支付成功了吗", JavaScriptAlertOfUIWebView::kFailureText},
                          Case{" 支付成功", JavaScriptAlertOfUIWebView::kFailureText},
                          Case{"余额不足", JavaScriptAlertOfUIWebView::kFailureText},
                          Case{"", JavaScriptAlertOfUIWebView::kFailureText}}) {
        SCOPED_TRACE(c.page);
        PaymentWorld w;
        w.pageAlerts(c.page);
        EXPECT_EQ(w.web->result, c.page);
        auto alert = w.ui.visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "支付结果");
        EXPECT_EQ(w.shownMessage(), c.shown);
        EXPECT_THAT(alert->buttonTitles(), ElementsAre("确定"));
        EXPECT_EQ(alert->cancelButtonIndex(), 0);
        EXPECT_TRUE(w.announced.empty()) << "announced only once the courier has answered";
        ASSERT_TRUE(w.ui.answerAlert("确定"));
        EXPECT_THAT(w.announced, ElementsAre(c.page));
    }
}

// The sandbox's payment page says its result by its own script a second after it has loaded; a
// page that says more than the paid words has not paid.
TEST(PaymentResult, ThePagesOwnScriptRaisesTheResultAlert) {
    const std::string sandboxPage = FileManager::readFile(std::filesystem::path(COURIER_SOURCE_DIR) / "resources" /
                                                          "sandbox" / "pages" / "pay.html")
                                        .value_or("");
    ASSERT_FALSE(sandboxPage.empty());
    struct Case {
        const char* address;
        std::string page;
        const char* said;
        const char* shown;
    };
    for (const Case& c : {Case{"https://pages.example.com/webapp/pay", sandboxPage, "支付成功",
                               JavaScriptAlertOfUIWebView::kSuccessText},
                          Case{"https://pages.example.com/webapp/pay?fail=1", sandboxPage, "余额不足",
                               JavaScriptAlertOfUIWebView::kFailureText},
                          Case{"https://pages.example.com/webapp/pay?v=2",
                               "<h1>订单支付</h1><script>setTimeout(function () { alert('支付成功!') }, 1000)</script>",
                               "支付成功!", JavaScriptAlertOfUIWebView::kFailureText}}) {
        SCOPED_TRACE(c.address);
        PaymentWorld w;
        w.open(c.address, c.page);
        const double tick = 1.0 / 64;
        w.ui.advance(1 - tick);
        EXPECT_FALSE(w.ui.visibleAlert()) << "the page pays for a second";
        w.ui.advance(tick);
        auto alert = w.ui.visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "支付结果");
        EXPECT_EQ(w.shownMessage(), c.shown);
        EXPECT_EQ(w.web->result, c.said);
        ASSERT_TRUE(w.ui.answerAlert("确定"));
        EXPECT_THAT(w.announced, ElementsAre(c.said));
    }
}

// Every alert of the page sets the result; the app shows one result and the newest waits behind
// it, and each answer announces the page's last word.
TEST(PaymentResult, TheAnnouncedResultIsThePagesLastAlert) {
    using Texts = std::vector<std::string>;
    const std::string paid = JavaScriptAlertOfUIWebView::kSuccessText,
                      failed = JavaScriptAlertOfUIWebView::kFailureText;
    struct Case {
        const char* name;
        std::string script;
        double answerAt;  // the courier answers what is up then (0: only once the page is done)
        const char* result;
        Texts shown;      // the app's alerts at 1 s, the one up first
        Texts announced;  // once every alert is answered
    };
    const Case cases[] = {
        {"processing, then paid",
         "setTimeout(function () { alert('正在处理') }, 500);"
         "setTimeout(function () { alert('支付成功') }, 800)",
         0,
         "支付成功",
         {failed, paid},
         {"支付成功", "支付成功"}},
        {"both at once",
         "alert('正在处理'); alert('支付成功')",
         0,
         "支付成功",
         {failed, paid},
         {"支付成功", "支付成功"}},
        {"paid, then short of balance",
         "alert('支付成功'); setTimeout(function () { alert('余额不足') }, 800)",
         0,
         "余额不足",
         {paid, failed},
         {"余额不足", "余额不足"}},
        {"three: the newest waits",
         "alert('正在处理'); alert('仍在处理'); setTimeout(function () { alert('支付成功') }, 800)",
         0,
         "支付成功",
         {failed, paid},
         {"支付成功", "支付成功"}},
        {"answered before the next",
         "alert('余额不足'); setTimeout(function () { alert('支付成功') }, 800)",
         0.4,
         "支付成功",
         {paid},
         {"余额不足", "支付成功"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentWorld w;
        w.open("https://pages.example.com/webapp/pay", "<h1>订单支付</h1><script>" + c.script + "</script>");
        if (c.answerAt > 0) {
            w.ui.advance(c.answerAt);
            ASSERT_TRUE(w.ui.answerAlert("确定"));
        }
        w.ui.advance(1);
        EXPECT_EQ(w.web->result, c.result);
        Texts shown;
        for (const auto& alert : QueuedAlert::queue())
            if (auto view = std::dynamic_pointer_cast<AlertView>(alert)) shown.push_back(view->message());
        EXPECT_EQ(shown, c.shown);
        while (w.ui.answerAlert("确定")) {
        }
        EXPECT_EQ(w.announced, c.announced);
    }
}

// A page that alerts 2,000 times in a row puts up one result and one waiting, whose answers announce its
// last word; the result on screen goes with the page when the page is closed.
TEST(PaymentResult, APageThatAlertsWithoutEndShowsOneResultAndTheLastWhichGoWithThePage) {
    PaymentWorld w;
    w.open("https://pages.example.com/webapp/pay",
           "<h1>订单支付</h1><script>for (var i = 0; i < 2000; i++) alert('支付成功' + i)</script>");
    EXPECT_EQ(w.web->result, "支付成功1999");
    EXPECT_EQ(platform::QueuedAlert::queue().size(), 2u);
    while (w.ui.answerAlert("确定")) {
    }
    w.ui.advance(1);
    EXPECT_THAT(w.announced, ElementsAre("支付成功1999", "支付成功1999"));
    EXPECT_FALSE(w.ui.visibleAlert());

    w.pageAlerts("支付成功");
    ASSERT_TRUE(w.ui.visibleAlert());
    w.web->removeFromSuperview();
    w.web.reset();
    w.ui.settle();
    EXPECT_FALSE(w.ui.visibleAlert()) << "closed with its page";
    EXPECT_EQ(w.announced.size(), 2u);
}

// A payment page that says its result and loads itself again stops after the pages a page may load
// one after another without a tap; its alerts stay one up and one waiting, and the answers
// announce its last word.
TEST(PaymentResult, APageThatLoadsItselfAgainStopsAfterTheLoadsPagesMayStart) {
    PaymentWorld w;
    const std::string page = "<h1>订单支付</h1><script>alert('支付成功'); location.href = location.href</script>";
    w.open("https://pages.example.com/webapp/pay", page);
    for (int step = 0; step < 300; ++step) {
        for (auto id : w.http->pending()) w.http->reply(id, 200, "text/html", page);
        w.ui.advance(0.1);
        ASSERT_LE(QueuedAlert::queue().size(), 2u);
    }
    EXPECT_EQ(w.http->count(), 1u + WebView::kMaxLoadsWithoutTap);
    while (w.ui.answerAlert("确定")) {
    }
    EXPECT_THAT(w.announced, testing::Each("支付成功"));
    EXPECT_FALSE(w.announced.empty());
}
