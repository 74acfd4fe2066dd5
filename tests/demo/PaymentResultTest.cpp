// The payment web view: the page's alert becomes the payment-result alert, and answering it
// announces the page's own words as "aliPayDone".
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "info/JavaScriptAlertOfUIWebView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/render/HtmlPage.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing::ElementsAre;

namespace {

struct PaymentWorld {
    testing_support::TestProcess process;
    testing_support::UIDriver ui{process};
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    std::shared_ptr<JavaScriptAlertOfUIWebView> web = std::make_shared<JavaScriptAlertOfUIWebView>(Rect{0, 64, 320, 504});
    std::vector<std::string> announced;
    std::shared_ptr<const void> observer;

    PaymentWorld() {
        HtmlPage::installEngine();
        window->makeKeyAndVisible();
        window->addSubview(web);
        web->loadHTMLString("<html><body><h1>订单支付</h1></body></html>");
        ui.settle();
        observer = NotificationCenter::defaultCenter()->addObserverForName(
            JavaScriptAlertOfUIWebView::kPayDoneNotification, nullptr, [this](const Notification& n) {
                announced.push_back(n.object.text() ? *n.object.text() : "<not a text>");
            });
    }
    // The page's script ends the payment with an alert.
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

TEST(PaymentResult, EachAlertIsAnsweredInTurnAndTheLastMessageIsKept) {
    PaymentWorld w;
    w.pageAlerts("余额不足");
    w.pageAlerts("支付成功");
    EXPECT_EQ(w.web->result, "支付成功");
    EXPECT_EQ(w.shownMessage(), JavaScriptAlertOfUIWebView::kFailureText);
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    w.ui.advance(1);
    EXPECT_EQ(w.shownMessage(), JavaScriptAlertOfUIWebView::kSuccessText);
    ASSERT_TRUE(w.ui.answerAlert("确定"));
    // Both answers announce the last page message, the one the view holds when it is answered.
    EXPECT_THAT(w.announced, ElementsAre("支付成功", "支付成功"));
}
