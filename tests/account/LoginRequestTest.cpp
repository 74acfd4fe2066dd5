// Asking for SMS codes (text and voice), the answers and alerts, and logging in by code or
// password through to the stored session and the screen leaving.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "orders/StartViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "tests/account/LoginWorld.h"

using account_test::LoginWorld;
using account_test::everythingStored;
using platform::Json;
using testing::ElementsAre;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The title shared by both failure alerts, whether the server refused the code or the request
// failed in transport.
constexpr const char* kFailureTitle = "发送验证码失败,您可能需要验证成为我们的服务者";

// Reads the code button's normal-state title, which the countdown rewrites each second. It
// dereferences the returned value, so a title must be set.
std::string codeTitle(LoginWorld& w) { return *w.codeBtn()->titleForState(platform::ControlStateNormal); }

// A login reply the app accepts: numeric code 20011, with the user id and sign inside data. The
// tests expect the session to report "42" and "sign-42" afterwards.
Json accepted() {
    return {{"code", 20011},
            {"msg", "登录成功"},
            {"data", {{"user_id", "42"}, {"server_sign", "sign-42"}, {"user_name", "王五"}, {"is_authentication", 1}}}};
}

}  // namespace

// One tap sends a single request with the four fields in key order, sms_type 1 for a text message.
// The countdown starts at the tap, before any reply. Traced timeline: the title is unchanged at
// 0s, "30s" at 1s, "1s" at 30s with the button still disabled, and restored and enabled at 31s.
TEST(LoginSmsCode, RequestStartsTheCountdownAndASentCodeIsConfirmed) {
    LoginWorld w;
    w.typePhone();
    ASSERT_TRUE(w.ui.tap(w.codeBtn()));

    auto asked = w.app.requestsTo(LoginWorld::kSmsCode);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].url, std::string(testing_support::AppHarness::kMainBase) + LoginWorld::kSmsCode);
    EXPECT_EQ(asked[0].fields,
              (Fields{{"app_type", "1"}, {"scene_type", "1"}, {"sms_type", "1"}, {"user_account", LoginWorld::kPhone}}));
    EXPECT_THAT(w.app.busyTexts(), ElementsAre("正在获取验证码"));
    // Tapping the code button also takes focus from the phone field.
    EXPECT_FALSE(w.phone()->isFirstResponder());
    EXPECT_TRUE(w.codeBtn()->isCounting());
    EXPECT_FALSE(w.codeBtn()->isEnabled());

    // The sent toast lands on the screen's own view, not on the key window, so app.toastTexts
    // stays empty.
    w.answer(LoginWorld::kSmsCode, LoginWorld::codeSent());
    EXPECT_THAT(w.screenToasts(), ElementsAre("验证码已发送"));
    EXPECT_TRUE(w.app.toastTexts().empty());
    EXPECT_EQ(w.ui.alertCount(), 0u);

    // The first tick comes a second after the tap, so the title only changes after advance(1).
    EXPECT_EQ(codeTitle(w), "获取验证码");
    w.app.advance(1);
    EXPECT_EQ(codeTitle(w), "30s");
    // 29 more seconds bring the total to 30: the title reads "1s". One further second ends the
    // count.
    w.app.advance(29);
    EXPECT_EQ(codeTitle(w), "1s");
    EXPECT_FALSE(w.codeBtn()->isEnabled());
    w.app.advance(1);
    EXPECT_EQ(codeTitle(w), "获取验证码");
    EXPECT_TRUE(w.codeBtn()->isEnabled());
}

// A string code "20008" produces the sent toast just as the numeric one does. A null code produces
// neither a toast nor an alert.
TEST(LoginSmsCode, SentCodeAsTextCountsAlikeAndANullCodeShowsNothing) {
    for (const Json& reply : {Json{{"code", "20008"}, {"msg", "已发送"}}, Json{{"code", nullptr}, {"msg", "x"}}}) {
        SCOPED_TRACE(reply.dump());
        LoginWorld w;
        w.typePhone();
        w.ui.tap(w.codeBtn());
        w.answer(LoginWorld::kSmsCode, reply);
        EXPECT_EQ(w.ui.alertCount(), 0u);
        // Only the first reply has a string code, so `sent` is true for it alone.
        const bool sent = reply["code"].is_string();
        EXPECT_EQ(w.screenToasts().size(), sent ? 1u : 0u);
    }
}

TEST(LoginSmsCode, OfflineRequestStartsNoCountdown) {
    LoginWorld w;
    w.app.reachability->setStatus(platform::NetworkStatus::NotReachable);
    // The wait clears the offline notice first, so toastTexts afterwards holds only the toast
    // raised by the tap.
    w.app.advance(3.5);  // "网络断开" has gone
    w.typePhone();
    ASSERT_TRUE(w.codeBtnLit());
    w.ui.tap(w.codeBtn());

    // No request is recorded, and the button stays enabled and idle. After 5s the voice-code
    // button is still hidden, because no countdown ran.
    EXPECT_TRUE(w.app.requestsTo(LoginWorld::kSmsCode).empty());
    EXPECT_THAT(w.app.toastTexts(), ElementsAre("请检测您的网络连接"));
    EXPECT_FALSE(w.codeBtn()->isCounting());
    EXPECT_TRUE(w.codeBtn()->isEnabled());
    w.app.advance(5);
    EXPECT_EQ(codeTitle(w), "获取验证码");
    EXPECT_TRUE(w.screen->noSmsBtn->isHidden());

    // Back online, the courier asks again at once.
    w.app.reachability->setStatus(platform::NetworkStatus::ReachableViaWiFi);
    // Three seconds online let the reconnect notice pass before the next tap.
    w.app.advance(3);
    w.ui.tap(w.codeBtn());
    EXPECT_EQ(w.app.requestsTo(LoginWorld::kSmsCode).size(), 1u);
    EXPECT_TRUE(w.codeBtn()->isCounting());
}

// Reply code 30002 raises the failure alert, with the server's msg as the body and two buttons.
// The first button opens nothing. The second opens a tel URL built from the settings'
// servicePhone.
TEST(LoginSmsCode, RefusedCodeShowsTheAlertWhoseSecondButtonCallsCustomerService) {
    LoginWorld w;
    // The number must be stored before the reply for the second button to dial it.
    // waitingServicePhone keeps its default.
    account_test::setServicePhones("400-800-1234");

    w.typePhone();
    w.ui.tap(w.codeBtn());
    w.answer(LoginWorld::kSmsCode, {{"code", 30002}, {"msg", "该手机号尚未成为服务者"}});
    auto alert = w.ui.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), kFailureTitle);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::AlertView>(alert)->message(), "该手机号尚未成为服务者");
    EXPECT_THAT(alert->buttonTitles(), ElementsAre("确定", "联系客服"));
    // The countdown started with the request: the refusal does not stop it.
    EXPECT_TRUE(w.codeBtn()->isCounting());

    // A reference to the opened-URL list, so later checks see entries added after this line.
    const auto& opened = platform::Application::sharedApplication()->openedURLs();
    w.ui.answerAlert("确定");
    EXPECT_TRUE(opened.empty());

    // The phone field is edited by deleting the last digit and retyping it. 32 seconds pass in all
    // since the first tap, beyond the 31 the countdown takes, so the button accepts a second
    // request.
    w.app.advance(2);
    w.ui.backspace(w.phone());
    w.ui.type(w.phone(), "0");
    w.app.advance(30);
    w.ui.tap(w.codeBtn());
    w.answer(LoginWorld::kSmsCode, {{"code", 30002}, {"msg", "该手机号尚未成为服务者"}});
    w.ui.answerAlert("联系客服");
    EXPECT_THAT(opened, ElementsAre("tel://400-800-1234"));
}

// On a transport failure, the request layer's toast goes to the key window first. The same failure
// alert then appears with an empty message.
TEST(LoginSmsCode, TransportFailureShowsTheAlertWithoutMessageAfterTheToast) {
    LoginWorld w;
    w.typePhone();
    w.ui.tap(w.codeBtn());
    w.fail(LoginWorld::kSmsCode);
    EXPECT_THAT(w.app.toastTexts(), ElementsAre("获取验证码失败"));
    auto alert = std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), kFailureTitle);
    EXPECT_EQ(alert->message(), "");
}

// The voice-code button appears exactly 9 seconds after the code request: hidden at 8.999s,
// visible at 9.000s. Cancel sends nothing. Confirm sends a second request with sms_type 2 and the
// same scene and account. A successful voice reply shows neither a toast nor an alert, while a
// refusal shows the failure alert.
TEST(LoginSmsCode, VoiceCodeOfferedAfterNineSecondsAsksFirstAndShowsOnlyFailures) {
    LoginWorld w;
    auto noSms = w.screen->noSmsBtn;
    w.typePhone();
    w.requestCode();
    w.app.advance(8.999);
    EXPECT_FALSE(w.showing(noSms));
    w.app.advance(0.001);
    ASSERT_TRUE(w.showing(noSms));

    w.ui.tap(noSms);
    auto alert = w.ui.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "请确认是否获取语音验证");
    EXPECT_EQ(std::dynamic_pointer_cast<platform::AlertView>(alert)->message(), "");
    EXPECT_THAT(alert->buttonTitles(), ElementsAre("取消", "确认"));
    w.ui.answerAlert("取消");
    // The count is still one, so cancelling sent nothing.
    EXPECT_EQ(w.app.requestsTo(LoginWorld::kSmsCode).size(), 1u);

    w.ui.tap(noSms);
    w.ui.answerAlert("确认");
    auto asked = w.app.requestsTo(LoginWorld::kSmsCode);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].field("sms_type"), "2");
    EXPECT_EQ(asked[1].field("scene_type"), "1");
    EXPECT_EQ(asked[1].field("user_account"), LoginWorld::kPhone);
    w.answer(LoginWorld::kSmsCode, LoginWorld::codeSent());
    EXPECT_TRUE(w.screenToasts().empty());
    EXPECT_EQ(w.ui.alertCount(), 0u);

    w.app.advance(1);  // the busy overlay fades out
    // tap reports whether it reached the button. False would mean the overlay still covered it.
    EXPECT_TRUE(w.ui.tap(noSms));
    EXPECT_TRUE(w.ui.answerAlert("确认"));
    w.answer(LoginWorld::kSmsCode, {{"code", 30001}, {"msg", "发送太频繁"}});
    alert = w.ui.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), kFailureTitle);
}

TEST(LoginSubmit, ByCodePostsTheCodeAndClosesThreeTenthsAfterAcceptance) {
    LoginWorld w;
    w.typePhone();
    w.ui.type(w.code(), "4321");
    ASSERT_TRUE(w.ui.tap(w.loginBtn()));

    auto sent = w.app.requestsTo(LoginWorld::kLoginByCode);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields, (Fields{{"app_version", "2.3.1"},
                                      {"msg_code", "4321"},
                                      {"user_account", LoginWorld::kPhone},
                                      {"user_terminal", "0"}}));
    EXPECT_THAT(w.app.busyTexts(), ElementsAre("正在登录"));

    w.answer(LoginWorld::kLoginByCode, accepted());
    EXPECT_EQ(w.app.session().userID(), "42");
    EXPECT_EQ(w.app.session().userSign(), "sign-42");
    EXPECT_TRUE(w.app.toastTexts().empty());

    // 0.299 is just short of the delay. The next advance adds the missing 0.001 plus the 0.35
    // transition.
    w.app.advance(0.299);
    EXPECT_EQ(w.ui.visibleScreen(), w.screen);
    w.app.advance(0.001 + 0.35);
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
    EXPECT_THAT(w.ui.navigationStack(), testing::SizeIs(1));

    // Neither the code nor the password reaches a file.
    EXPECT_EQ(everythingStored(w.app.process.home()).find("4321"), std::string::npos);
}

// On the password tab, the same field takes the password. The login goes to kLoginByPassword with
// user_password in place of msg_code, and nothing goes to the code action.
TEST(LoginSubmit, ByPasswordPostsThePasswordToItsOwnAction) {
    LoginWorld w;
    w.switchTo(LoginViewController::kPasswdBtnTag);
    w.typePhone();
    w.ui.type(w.code(), "pa55word!");
    w.ui.tap(w.loginBtn());

    EXPECT_TRUE(w.app.requestsTo(LoginWorld::kLoginByCode).empty());
    auto sent = w.app.requestsTo(LoginWorld::kLoginByPassword);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields, (Fields{{"app_version", "2.3.1"},
                                      {"user_account", LoginWorld::kPhone},
                                      {"user_password", "pa55word!"},
                                      {"user_terminal", "0"}}));

    w.answer(LoginWorld::kLoginByPassword, accepted());
    EXPECT_EQ(w.app.session().userID(), "42");
    // The same 0.3s delay plus 0.35s transition as the code login.
    w.app.advance(0.3 + 0.35);
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
    EXPECT_EQ(everythingStored(w.app.process.home()).find("pa55word!"), std::string::npos);
}

// A refusal (code 20012) and a transport failure show the same toast. Both keep the screen, set no
// user id, keep the typed phone and code, and leave the login button lit.
TEST(LoginSubmit, RefusedOrFailedLoginKeepsTheScreenAndItsForm) {
    for (bool transportFailure : {false, true}) {
        SCOPED_TRACE(transportFailure ? "transport failure" : "refused");
        LoginWorld w;
        w.typePhone();
        w.ui.type(w.code(), "4321");
        w.ui.tap(w.loginBtn());
        if (transportFailure) {
            w.fail(LoginWorld::kLoginByCode);
        } else {
            w.answer(LoginWorld::kLoginByCode, {{"code", 20012}, {"msg", "验证码错误"}});
        }
        EXPECT_THAT(w.app.toastTexts(), ElementsAre("登录失败"));
        // Two seconds pass, so any delayed close would have happened before the screen is checked.
        w.app.advance(2);
        EXPECT_EQ(w.ui.visibleScreen(), w.screen);
        EXPECT_FALSE(w.app.session().userID());
        EXPECT_EQ(w.phone()->text(), LoginWorld::kPhone);
        EXPECT_EQ(w.code()->text(), "4321");
        EXPECT_TRUE(w.loginBtnLit());
    }
}

// Replies that come once the courier has left the login screen reach no one: no alert over the
// screen that follows, and the session stays as it was.
TEST(LoginSubmit, RepliesAfterTheScreenHasGoneShowNothing) {
    // A code request and a login are both left waiting while the screen is popped and released.
    // The replies then arrive with no screen to show them.
    LoginWorld w;
    w.typePhone();
    w.ui.tap(w.codeBtn());
    ASSERT_TRUE(w.pending(LoginWorld::kSmsCode));
    // The code request's busy overlay takes the touches: the login goes out as its button would send it.
    w.code()->setText("4321");
    // The handler is called directly, because a tap would land on the overlay.
    w.screen->loginBtnClick(w.loginBtn());
    ASSERT_TRUE(w.pending(LoginWorld::kLoginByCode));

    // The weak pointer checks that nothing keeps the screen alive once the navigation stack and
    // the test have both dropped it.
    std::weak_ptr<LoginViewController> gone = w.screen;
    w.screen->navigationController()->popViewControllerAnimated(false);
    w.screen.reset();
    w.app.advance(1);
    ASSERT_FALSE(gone.lock()) << "the login screen is still held after it left";

    // Counting alerts beforehand makes any alert raised by the late replies show up as a
    // difference.
    const auto alertsBefore = w.ui.alertCount();
    w.answer(LoginWorld::kSmsCode, {{"code", 30002}, {"msg", "该手机号尚未成为服务者"}});
    w.answer(LoginWorld::kLoginByCode, {{"code", 20012}, {"msg", "验证码错误"}});
    w.app.advance(1);
    EXPECT_EQ(w.ui.alertCount(), alertsBefore);
    EXPECT_FALSE(w.app.session().userID());
}
