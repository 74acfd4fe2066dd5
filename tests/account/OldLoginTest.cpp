// The SMS-only login screen: its filters, the code countdown with the customer-service fallback,
// and a login that leaves the screen.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "tests/account/AccountWorld.h"

using account_test::LoginWorld;
using account_test::OldLoginWorld;
using platform::Json;
using platform::TextRange;
using testing::ElementsAre;

namespace {

// One edit on the login screen: the starting texts of both fields, which field the edit goes to,
// where the caret sits, what is inserted, the edited field's text afterwards, and whether the code
// and login buttons are lit then.
struct EditCase {
    const char* name;
    const char* phone;
    const char* code;
    bool onPhone;
    // With no selection the caret sits at the end; TextRange{4, 0} is an empty selection at offset
    // 4, so the insertion lands inside the text.
    std::optional<TextRange> selection;
    const char* inserted;  // empty: one backspace
    const char* after;
    // Both flags are checked after the edit, so they describe the buttons once the edited text has
    // been filtered.
    bool codeLit;
    bool loginLit;
};

// The same digit is refused at the end of a full field but taken inside it: "13800138000" with "1"
// at offset 4 becomes "138010138000", twelve digits, and the code button goes dark because the
// phone is no longer eleven digits long. For the code, "5" at the end of "1234" is refused, while
// at offset 1 it gives "15234" and login stays lit.
const EditCase kEdits[] = {
    {"eleventh phone digit", "1380013800", "", true, {}, "0", "13800138000", true, false},
    {"twelfth phone digit at the end", "13800138000", "", true, {}, "1", "13800138000", true, false},
    {"twelfth phone digit inside", "13800138000", "", true, TextRange{4, 0}, "1", "138010138000", false, false},
    {"letter in the phone", "1380013800", "", true, {}, "a", "1380013800", false, false},
    {"fourth code digit", "13800138000", "123", false, {}, "4", "1234", true, true},
    {"fifth code digit at the end", "13800138000", "1234", false, {}, "5", "1234", true, true},
    {"fifth code digit inside", "13800138000", "1234", false, TextRange{1, 0}, "5", "15234", true, true},
    {"one of four code digits deleted", "13800138000", "1234", false, {}, "", "123", true, false},
    {"letter in the code", "13800138000", "123", false, {}, "x", "123", true, false},
};

}  // namespace

// Each case builds a fresh world, so no text or button state carries over from the case before.
TEST(OldLogin, FiltersAndButtonsFollowTheTextAfterEachEdit) {
    for (const auto& c : kEdits) {
        SCOPED_TRACE(c.name);
        OldLoginWorld w;
        EXPECT_EQ(w.old->title(), "服务者登录");
        // setText seeds both fields without the edit filter, so only the one edit under test is
        // filtered.
        w.old->phoneTF->setText(c.phone);
        w.old->codeTF->setText(c.code);
        auto field = c.onPhone ? w.old->phoneTF : w.old->codeTF;
        // An empty insertion is applied as one backspace.
        account_test::edit(w.ui, field, c.selection, c.inserted);
        EXPECT_EQ(field->text(), c.after);
        EXPECT_EQ(w.codeLit(), c.codeLit);
        EXPECT_EQ(w.loginLit(), c.loginLit);
    }
}

TEST(OldLogin, CodeCountdownOffersACallToCustomerServiceNeverAVoiceCode) {
    OldLoginWorld w;
    account_test::setServicePhones("400 800 1234");

    w.ui.type(w.old->phoneTF, LoginWorld::kPhone);
    ASSERT_TRUE(w.ui.tap(w.old->codeBtn));
    auto asked = w.app.requestsTo(LoginWorld::kSmsCode);
    ASSERT_EQ(asked.size(), 1u);
    // The code request uses scene_type "1" and sms_type "1"; nothing later in this test sends
    // another sms_type.
    EXPECT_EQ(asked[0].field("scene_type"), "1");
    EXPECT_EQ(asked[0].field("sms_type"), "1");
    EXPECT_TRUE(w.old->codeBtn->isCounting());
    // Tapping the code button also takes the focus off the phone field.
    EXPECT_FALSE(w.old->phoneTF->isFirstResponder());
    w.answer(LoginWorld::kSmsCode, LoginWorld::codeSent());
    EXPECT_THAT(account_test::overlayTexts(w.old->view()), ElementsAre("验证码已发送"));

    // The fallback appears exactly 9 s after the tap: it is still hidden at 8.999 s and shown
    // 0.001 s later.
    w.app.advance(8.999);
    EXPECT_TRUE(w.old->noSmsBtn->isHidden());
    w.app.advance(0.001);
    ASSERT_FALSE(w.old->noSmsBtn->isHidden());
    ASSERT_TRUE(w.ui.tap(w.old->noSmsBtn));
    auto alert = std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "请检查手机号码是否正确，若长时间没有收到短信请拨打客服电话获取验证码");
    EXPECT_THAT(alert->buttonTitles(), ElementsAre("确定", "拨打电话"));
    // This is a reference to the application's own list, so URLs opened after this line show up in
    // it.
    const auto& opened = platform::Application::sharedApplication()->openedURLs();
    w.ui.answerAlert("确定");
    // The first answer dials nothing.
    EXPECT_TRUE(opened.empty());
    w.ui.tap(w.old->noSmsBtn);
    w.ui.answerAlert("拨打电话");
    EXPECT_THAT(opened, ElementsAre("tel://4008001234"));
    // Neither answer asks for another code.
    EXPECT_EQ(w.app.requestsTo(LoginWorld::kSmsCode).size(), 1u);

    // The button is ready again 31 s after the tap; a refusal then shows the failure alert, whose
    // second button dials too.
    w.app.advance(22);
    // After 9 s plus 22 s the countdown is over, and the phone still has eleven digits, so the
    // button is lit again.
    EXPECT_TRUE(w.codeLit());
    w.ui.tap(w.old->codeBtn);
    // A transport failure, not a reply, so the failure alert has no message text.
    w.fail(LoginWorld::kSmsCode);
    alert = std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "发送验证码失败,您可能需要验证成为我们的服务者");
    EXPECT_EQ(alert->message(), "");
    w.ui.answerAlert("联系客服");
    // The second dial is appended to the same list, giving two identical URLs.
    EXPECT_THAT(opened, ElementsAre("tel://4008001234", "tel://4008001234"));
}

TEST(OldLogin, AcceptedLoginStoresTheSessionAndLeavesOtherRepliesKeepTheScreen) {
    // Only the first reply is built by the test's acceptedLogin; the others carry a text code, a
    // null code, no object at all, or a fractional number.
    const Json replies[] = {
        account_test::acceptedLogin(),
        Json{{"code", "20009"}, {"msg", "验证码错误"}},
        Json{{"code", nullptr}, {"data", "x"}},
        Json::array({20011}),
        Json{{"code", 20011.5}, {"data", Json::array()}},
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.dump());
        // The expected outcome is worked out from the reply with the same lookup helpers, not
        // fixed per case.
        const bool accepted = platform::integerValue(platform::lookup(reply, "code")) == 20011;
        OldLoginWorld w;
        w.ui.type(w.old->phoneTF, LoginWorld::kPhone);
        w.ui.type(w.old->codeTF, "4321");
        ASSERT_TRUE(w.ui.tap(w.old->loginBtn));
        auto sent = w.app.requestsTo(LoginWorld::kLoginByCode);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].field("msg_code"), "4321");
        EXPECT_EQ(sent[0].field("user_account"), LoginWorld::kPhone);
        w.answer(LoginWorld::kLoginByCode, reply);
        // A login without a user record leaves the screen but stores no session.
        EXPECT_EQ(w.app.session().userSign().has_value(), accepted && platform::isObject(platform::lookup(reply, "data")));
        // The screen stays for 0.3 s after the reply: it is still shown at 0.299 s, and only
        // accepted replies have left it once the transition is over.
        w.app.advance(0.299);
        EXPECT_EQ(w.ui.visibleScreen(), w.old);
        w.app.advance(0.001 + platform::kNavigationTransitionDuration);
        EXPECT_EQ(w.ui.visibleScreen() == w.old, !accepted);
        // Whatever the reply, the typed code "4321" appears nowhere in what the app stores under
        // its home.
        EXPECT_EQ(account_test::everythingStored(w.app.process.home()).find("4321"), std::string::npos);
    }
}

TEST(OldLogin, RepliesAfterTheScreenHasGoneShowNothing) {
    OldLoginWorld w;
    w.ui.type(w.old->phoneTF, LoginWorld::kPhone);
    w.ui.tap(w.old->codeBtn);
    // setText and a direct loginBtnClick bypass the button's lit state and send the login right
    // away.
    w.old->codeTF->setText("4321");
    w.old->loginBtnClick(w.old->loginBtn);
    // The weak pointer shows that neither pending request keeps the screen alive once it is
    // popped.
    std::weak_ptr<OldLoginVC> gone = w.old;
    w.old->navigationController()->popViewControllerAnimated(false);
    w.old.reset();
    w.app.advance(1);
    ASSERT_FALSE(gone.lock());
    // This is the baseline, so a refusal that would raise an alert is shown to add none.
    const auto alerts = w.ui.alertCount();
    w.answer(LoginWorld::kSmsCode, {{"code", 30002}, {"msg", "该手机号尚未成为服务者"}});
    // This accepted login would otherwise store a session and leave the screen; here userID stays
    // empty.
    w.answer(LoginWorld::kLoginByCode, account_test::acceptedLogin());
    w.app.advance(1);
    EXPECT_EQ(w.ui.alertCount(), alerts);
    EXPECT_FALSE(w.app.session().userID());
    EXPECT_EQ(w.ui.visibleScreen(), w.screen);
}
