// The registration terms: reached from the registration and SMS-only login screens, loaded from
// the web host, laid out at the view's width, and unable to start other apps.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "account/RegisterPrivacyPolicyViewController.h"
#include "platform/foundation/Device.h"
#include "platform/render/HtmlPage.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/PageScript.h"
#include "tests/account/AccountWorld.h"

using account_test::LoginWorld;
using account_test::OldLoginWorld;
using account_test::RegisterWorld;
using testing::ElementsAre;

namespace {

// Script budgets for the last two tests. A page gets 0.2 s of script time in all and 0.02 s per
// slice, so a page that spins is cut off within a fraction of a simulated second.
constexpr platform::web::ScriptBudgets kSmall{.pageSeconds = 0.2, .sliceSeconds = 0.02};

// The default answer. Its viewport asks for width=device-width, which the first test expects to
// read back rewritten with the view's width and scaling locked. Its tel: link is one the second
// test expects to be refused.
constexpr const char* kTermsPage = R"(<!DOCTYPE html><html><head>
<meta name="viewport" content="width=device-width, initial-scale=1.0">
</head><body><h1>服务者注册服务条款</h1><p>客服电话 <a href="tel:4000000001">400-000-0001</a></p></body></html>)";

// Opens the terms from `w`'s terms link and answers with `page`.
std::shared_ptr<RegisterPrivacyPolicyViewController> openTerms(LoginWorld& w,
                                                               const std::shared_ptr<platform::Button>& link,
                                                               const std::string& page = kTermsPage) {
    // A failed tap or a screen of another type gives nullptr, so callers stop at ASSERT_TRUE
    // instead of using an empty pointer.
    if (!w.ui.tap(link)) return nullptr;
    // Advancing by the push transition makes the terms the visible screen before it is looked up.
    w.app.advance(platform::kNavigationTransitionDuration);
    auto terms = w.ui.visibleScreenAs<RegisterPrivacyPolicyViewController>();
    if (!terms) return nullptr;
    // The page is answered only if the screen asked for the terms path. Either way settle runs, so
    // the load and anything the screen does after it finish before the caller looks.
    if (auto id = w.app.http->findPending(RegisterPrivacyPolicyViewController::kTermsPath))
        w.app.http->reply(*id, 200, "text/html; charset=utf-8", page);
    w.app.settle();
    return terms;
}

// Reads the viewport back through the page's own script, so it shows what the page holds after the
// screen has had its turn at it.
std::string viewport(const std::shared_ptr<RegisterPrivacyPolicyViewController>& terms) {
    return terms->termWeb->stringByEvaluatingJavaScriptFromString(
        "document.getElementsByName(\"viewport\")[0].content");
}

}  // namespace

TEST(TermsPage, OpensFromTheRegistrationScreenAtTheViewsWidthAndGoesBack) {
    RegisterWorld w;
    auto terms = openTerms(w, w.form->serveProtocolBtn);
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->title(), "注册服务条款");
    EXPECT_THAT(platform::Analytics::sharedInstance().defaultTracker()->screenNames(),
                testing::Contains("注册服务条款"));
    auto asked = w.app.requestsTo(RegisterPrivacyPolicyViewController::kTermsPath);
    ASSERT_EQ(asked.size(), 1u);
    // Exactly one request went out, to the settings' web host followed by a fixed path.
    EXPECT_EQ(asked[0].url, w.app.settings.webHost + "/Webapp/Index/zcxy");
    EXPECT_FALSE(terms->termWeb->scrollView()->showsVerticalScrollIndicator());
    // 320 is the view's width in this world, printed with six decimals. Zoom is pinned to 1.0 on
    // every side and user scaling is off.
    EXPECT_EQ(viewport(terms),
              "width=320.000000, initial-scale=1.0, minimum-scale=1.0, maximum-scale=1.0, user-scalable=no");

    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_EQ(w.ui.visibleScreen(), w.form);
}

TEST(TermsPage, LinksOnThePageNeverStartAnotherApp) {
    OldLoginWorld w;
    auto terms = openTerms(w, w.old->serveAgreementBtn);
    ASSERT_TRUE(terms);
    auto web = terms->termWeb;
    using Type = platform::WebViewNavigationType;
    // Refused links return false, so the web view does not follow them.
    EXPECT_FALSE(terms->webViewShouldStartLoadWithRequest(web, "tel:4000000001", Type::LinkClicked));
    EXPECT_FALSE(terms->webViewShouldStartLoadWithRequest(web, "itms-apps://itunes.apple.com/app", Type::LinkClicked));
    EXPECT_TRUE(terms->webViewShouldStartLoadWithRequest(web, "https://example.com/rules", Type::LinkClicked));
    // Refusing these links also hands nothing to the application to open, so no other app is
    // started.
    EXPECT_TRUE(platform::Application::sharedApplication()->openedURLs().empty());
}

TEST(TermsPage, OnSevenToEightTheViewStaysClearOfTheBars) {
    struct Case {
        const char* version;
        bool underBars;
    } cases[] = {{"6.1", true}, {"7.0", false}, {"7.1.2", false}, {"8.0", false}, {"8.1", true}, {"9.3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        RegisterWorld w(0, {.systemVersion = c.version});
        auto terms = openTerms(w, w.form->serveProtocolBtn);
        ASSERT_TRUE(terms);
        EXPECT_EQ(terms->edgesForExtendedLayout() == platform::RectEdgeAll, c.underBars);
    }
}

// A terms page that loads itself again and again stops after the pages a page may load one after
// another without a tap.
TEST(TermsPage, APageThatLoadsItselfAgainStopsAfterTheLoadsPagesMayStart) {
    RegisterWorld w;
    const std::string page = "<h1>服务条款</h1><script>location.href = location.href</script>";
    // The small budgets go in before the screen opens, so the page loaded below runs under them.
    platform::HtmlPage::installEngine({.scripts = kSmall});
    auto terms = openTerms(w, w.form->serveProtocolBtn, page);
    ASSERT_TRUE(terms);
    // 300 steps of 0.1 s make 30 simulated seconds. Every pending request is answered at once, so
    // only the web view's own cap on loads without a tap can end the reloading.
    for (int step = 0; step < 300; ++step) {
        while (auto id = w.app.http->findPending(RegisterPrivacyPolicyViewController::kTermsPath))
            w.app.http->reply(*id, 200, "text/html; charset=utf-8", page);
        w.app.advance(0.1);
    }
    // The first load plus kMaxLoadsWithoutTap reloads, and none more.
    EXPECT_EQ(w.app.requestsTo(RegisterPrivacyPolicyViewController::kTermsPath).size(),
              1u + platform::WebView::kMaxLoadsWithoutTap);
}

// The screen's own script calls what the page may have replaced: a replacement that spins is
// stopped within the page's budget, which it spends.
TEST(TermsPage, APageWhoseReplacedFunctionSpinsInTheScreensScriptSpendsItsOwnBudget) {
    RegisterWorld w;
    platform::HtmlPage::installEngine({.scripts = kSmall});
    auto terms = openTerms(w, w.form->serveProtocolBtn,
                           "<meta name='viewport' content='width=device-width'><h1>服务条款</h1>"
                           "<script>document.getElementsByName = function () { while (true) {} }</script>");
    ASSERT_TRUE(terms);
    auto page = std::dynamic_pointer_cast<platform::HtmlPage>(terms->termWeb->document());
    ASSERT_TRUE(page);
    // spent() shows the page's budget was used up by the spinning replacement.
    EXPECT_TRUE(page->script().spent()) << "the screen's script ran the page's spinning function";
    // The spin was stopped before 0.45 s, which is the 0.2 s page budget plus 0.25 s of slack.
    EXPECT_LT(page->script().secondsSpent(), kSmall.pageSeconds + 0.25);
    // With the budget gone, a plain expression asked by the screen still evaluates, to "42".
    EXPECT_EQ(terms->termWeb->stringByEvaluatingJavaScriptFromString("40 + 2"), "42");
}
