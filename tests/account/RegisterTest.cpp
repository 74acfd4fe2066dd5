// Registration and password reset: what the form takes and when it may be sent, the code button
// with its voice fallback, the two requests, and the session that an accepted one leaves.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "orders/StartViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "tests/account/AccountWorld.h"

using account_test::LoginWorld;
using account_test::RegisterWorld;
using platform::Json;
using platform::TextRange;
using testing::ElementsAre;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// One edit of a form that already holds the four texts; `inserted` empty is one backspace.
struct EditCase {
    const char* name;
    const char* phone;
    const char* code;
    const char* password;
    const char* again;
    // One of the four RegisterVC tags; w.field maps it to the text field the edit goes to.
    int tag;
    std::optional<TextRange> selection;  // none: the caret at the end
    const char* inserted;
    const char* after;  // the edited field's text afterwards
    // Checked both through the world's submitLit and through the submit button's selected state,
    // which must agree.
    bool submitLit;
};

// Short aliases of the form's field tags, so the case table stays readable.
constexpr int kPhone = RegisterVC::kPhoneFieldTag;
constexpr int kCode = RegisterVC::kCodeFieldTag;
constexpr int kPass = RegisterVC::kPasswdFieldTag;
constexpr int kAgain = RegisterVC::kPasswdAgainFieldTag;

// The lengths traced here: six- and eleven-character passwords light submit, five and twelve do
// not; twelve characters are still taken while a thirteenth is refused. Texts are only compared by
// length while editing, so "abc123" and "xyz789" light it. The pasted "4567" on seven digits is
// taken as one run, making eleven.
const EditCase kEdits[] = {
    {"sixth character of the second password", "13800138000", "1234", "abc123", "abc12", kAgain, {}, "3", "abc123",
     true},
    {"different texts of equal length still light it", "13800138000", "1234", "abc123", "xyz78", kAgain, {}, "9",
     "xyz789", true},
    {"second password longer than the first", "13800138000", "1234", "abc123", "abc123", kAgain, {}, "4", "abc1234",
     false},
    {"seventh character deleted, back to the first's six", "13800138000", "1234", "abc123", "abc1234", kAgain, {}, "",
     "abc123", true},
    {"eleven characters both", "13800138000", "1234", "abcdefghijk", "abcdefghij", kAgain, {}, "k", "abcdefghijk",
     true},
    {"a twelfth character is taken but turns it off", "13800138000", "1234", "abcdefghijkl", "abcdefghijk", kAgain, {},
     "l", "abcdefghijkl", false},
    {"a thirteenth character is refused", "13800138000", "1234", "abcdefghijkl", "abcdefghijkl", kAgain, {}, "m",
     "abcdefghijkl", false},
    {"first password follows the same limit", "13800138000", "1234", "abcdefghijkl", "abc123", kPass, {}, "m",
     "abcdefghijkl", false},
    {"fourth code digit", "13800138000", "123", "abc123", "abc123", kCode, {}, "4", "1234", true},
    {"fifth code digit at the end is refused", "13800138000", "1234", "abc123", "abc123", kCode, {}, "5", "1234",
     true},
    {"a digit inside the full code is taken", "13800138000", "1234", "abc123", "abc123", kCode, TextRange{2, 0}, "5",
     "12534", true},
    {"a letter in the code is refused", "13800138000", "123", "abc123", "abc123", kCode, {}, "a", "123", false},
    {"eleventh phone digit", "1380013800", "1234", "abc123", "abc123", kPhone, {}, "0", "13800138000", true},
    {"twelfth phone digit at the end is refused", "13800138000", "1234", "abc123", "abc123", kPhone, {}, "1",
     "13800138000", true},
    {"a digit inside the full phone is taken and turns it off", "13800138000", "1234", "abc123", "abc123", kPhone,
     TextRange{3, 0}, "5", "138500138000", false},
    {"a pasted run of digits counts by its length", "1380013", "1234", "abc123", "abc123", kPhone, {}, "4567",
     "13800134567", true},
    {"five-character passwords are too short", "13800138000", "1234", "abc12", "abc1", kAgain, {}, "2", "abc12", false},
};

// The code button's normal-state title, which shows either the idle text or the seconds left, such
// as "22s".
std::string codeTitle(RegisterWorld& w) { return *w.form->codeBtn->titleForState(platform::ControlStateNormal); }

}  // namespace

TEST(RegisterInput, SubmitLightsOnlyForAFullFormOfEqualPasswordLengths) {
    for (const auto& c : kEdits) {
        SCOPED_TRACE(c.name);
        RegisterWorld w;
        w.form->phoneTF->setText(c.phone);
        w.form->codeTF->setText(c.code);
        w.form->passwdTF->setText(c.password);
        w.form->passwdAgainTF->setText(c.again);
        // The field chosen by tag receives the single edit; the other three keep their seeded
        // texts.
        auto field = w.field(c.tag);
        account_test::edit(w.ui, field, c.selection, c.inserted);
        EXPECT_EQ(field->text(), c.after);
        EXPECT_EQ(w.submitLit(), c.submitLit);
        EXPECT_EQ(w.form->loginBtn->isSelected(), c.submitLit);
        // The code button is lit exactly when the phone is eleven UTF-16 units long, whatever the
        // other fields hold.
        EXPECT_EQ(w.codeLit(), platform::utf16Length(w.form->phoneTF->text()) == 11);
    }
}

TEST(RegisterInput, EachStyleHasItsTitleSceneAndRequest) {
    struct Case {
        // 0 is registration and 1 is password reset, each with its own title, scene_type, request
        // path and busy text.
        unsigned long style;
        const char* title;
        const char* scene;
        const char* path;
        const char* busy;
    } cases[] = {{0, "立即注册", "2", account_test::kRegister, "正在注册"},
                 {1, "重置密码", "3", account_test::kReset, "正在重置"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        RegisterWorld w(c.style);
        EXPECT_EQ(w.form->title(), c.title);
        EXPECT_FALSE(w.codeLit());
        EXPECT_FALSE(w.submitLit());
        // The voice fallback stays hidden until a code has been asked for.
        EXPECT_TRUE(w.form->noSmsBtn->isHidden());

        w.ui.type(w.form->phoneTF, LoginWorld::kPhone);
        ASSERT_TRUE(w.ui.tap(w.form->codeBtn));
        auto asked = w.app.requestsTo(LoginWorld::kSmsCode);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].fields, (Fields{{"app_type", "1"}, {"scene_type", c.scene}, {"sms_type", "1"},
                                          {"user_account", LoginWorld::kPhone}}));
        w.answer(LoginWorld::kSmsCode, LoginWorld::codeSent());
        EXPECT_THAT(account_test::overlayTexts(w.form->view()), ElementsAre("验证码已发送"));
        w.app.advance(2);

        w.ui.type(w.form->codeTF, "4321");
        w.ui.type(w.form->passwdTF, "s3cret!");
        w.ui.type(w.form->passwdAgainTF, "s3cret!");
        ASSERT_TRUE(w.ui.tap(w.form->loginBtn));
        auto sent = w.app.requestsTo(c.path);
        ASSERT_EQ(sent.size(), 1u);
        // The second password is not sent; only one user_password goes with the request.
        EXPECT_EQ(sent[0].fields, (Fields{{"app_version", "2.3.1"},
                                         {"msg_code", "4321"},
                                         {"user_account", LoginWorld::kPhone},
                                         {"user_password", "s3cret!"},
                                         {"user_terminal", "0"}}));
        EXPECT_THAT(w.app.busyTexts(), ElementsAre(c.busy));
        // The other style's path receives nothing.
        EXPECT_TRUE(w.app.requestsTo(c.style == 0 ? account_test::kReset : account_test::kRegister).empty());
    }
}

TEST(RegisterInput, DifferentPasswordsOfEqualLengthAreStoppedByTheMismatchAlert) {
    RegisterWorld w;
    // The phone, code, password and second password are filled in that order; the passwords differ
    // only in their last character.
    w.fill(LoginWorld::kPhone, "1234", "abc123", "abc124");
    // Lit because the two passwords have equal lengths; the mismatch is only caught when the form
    // is sent.
    ASSERT_TRUE(w.submitLit());
    ASSERT_TRUE(w.ui.tap(w.form->loginBtn));
    auto alert = std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "重要提示");
    EXPECT_EQ(alert->message(), "您输入的密码不一致，请重新输入");
    EXPECT_THAT(alert->buttonTitles(), ElementsAre("确定"));
    // The alert stops the submission before any request.
    EXPECT_TRUE(w.app.requestsTo(account_test::kRegister).empty());
    EXPECT_TRUE(w.ui.answerAlert("确定"));
    EXPECT_EQ(w.ui.visibleScreen(), w.form);
}

TEST(RegisterCode, VoiceFallbackAfterNineSecondsUsesTheStylesScene) {
    // Style 1, the reset, so the voice request must carry scene_type "3".
    RegisterWorld w(1);
    w.ui.type(w.form->phoneTF, LoginWorld::kPhone);
    w.ui.tap(w.form->codeBtn);
    w.answer(LoginWorld::kSmsCode, LoginWorld::codeSent());
    // The same 9 s boundary as on the login screen: hidden at 8.999 s, shown 0.001 s later.
    w.app.advance(8.999);
    EXPECT_TRUE(w.form->noSmsBtn->isHidden());
    w.app.advance(0.001);
    ASSERT_FALSE(w.form->noSmsBtn->isHidden());

    ASSERT_TRUE(w.ui.tap(w.form->noSmsBtn));
    auto alert = w.ui.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "请确认是否获取语音验证");
    EXPECT_THAT(alert->buttonTitles(), ElementsAre("取消", "确认"));
    // Cancelling asks for nothing.
    w.ui.answerAlert("取消");
    EXPECT_EQ(w.app.requestsTo(LoginWorld::kSmsCode).size(), 1u);

    w.ui.tap(w.form->noSmsBtn);
    w.ui.answerAlert("确认");
    auto asked = w.app.requestsTo(LoginWorld::kSmsCode);
    ASSERT_EQ(asked.size(), 2u);
    // The voice request changes sms_type to "2" and keeps the style's scene.
    EXPECT_EQ(asked[1].field("sms_type"), "2");
    EXPECT_EQ(asked[1].field("scene_type"), "3");
    // A voice call that is on its way shows nothing; the countdown is not restarted by it.
    w.answer(LoginWorld::kSmsCode, LoginWorld::codeSent());
    EXPECT_TRUE(account_test::overlayTexts(w.form->view()).empty());
    EXPECT_EQ(w.ui.alertCount(), 0u);
    // The title still follows the first tap's countdown, reading "22s" 9 s after it.
    EXPECT_EQ(codeTitle(w), "22s");
}

TEST(RegisterCode, RefusedCodeAlertDialsOnlyTheNumbersDialableCharacters) {
    RegisterWorld w;
    // The configured number carries a quote, a space and letters; only "400-800-1234" ends up in
    // the dialled URL.
    account_test::setServicePhones("400-800-1234\" onclick");

    w.ui.type(w.form->phoneTF, LoginWorld::kPhone);
    w.ui.tap(w.form->codeBtn);
    w.answer(LoginWorld::kSmsCode, {{"code", 20030}, {"msg", "用户已存在"}});
    auto alert = std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "发送验证码失败,您可能需要验证成为我们的服务者");
    // The refusal's msg becomes the alert message, while the title is fixed.
    EXPECT_EQ(alert->message(), "用户已存在");
    w.ui.answerAlert("联系客服");
    EXPECT_THAT(platform::Application::sharedApplication()->openedURLs(), ElementsAre("tel://400-800-1234"));
}

TEST(RegisterCode, OfflineTheCodeButtonStaysReadyWithoutACountdown) {
    RegisterWorld w;
    // The network is marked unreachable before anything is typed, and time passes before the tap.
    w.app.reachability->setStatus(platform::NetworkStatus::NotReachable);
    w.app.advance(3.5);
    w.ui.type(w.form->phoneTF, LoginWorld::kPhone);
    ASSERT_TRUE(w.codeLit());
    w.ui.tap(w.form->codeBtn);
    // Offline, the tap sends no request and only shows the network toast.
    EXPECT_TRUE(w.app.requestsTo(LoginWorld::kSmsCode).empty());
    EXPECT_THAT(w.app.toastTexts(), ElementsAre("请检测您的网络连接"));
    EXPECT_FALSE(w.form->codeBtn->isCounting());
    EXPECT_TRUE(w.codeLit());
    // Ten seconds later the title is still the idle text and the fallback is still hidden, so
    // neither the countdown nor the 9 s timer ever started.
    w.app.advance(10);
    EXPECT_EQ(codeTitle(w), "获取验证码");
    EXPECT_TRUE(w.form->noSmsBtn->isHidden());
}

// The registration replaces the login screen's road: the whole stack returns to the hall, which
// then routes by the new session; neither form is kept once it has gone.
TEST(RegisterSubmit, AcceptedRegistrationStoresTheSessionAndReturnsToTheHall) {
    RegisterWorld w;
    w.fill("s3cret!");
    w.ui.tap(w.form->loginBtn);
    // The test drops its own strong references next, so only the app can keep either form alive
    // from here on.
    std::weak_ptr<RegisterVC> form = w.form;
    std::weak_ptr<LoginViewController> login = w.screen;
    w.form.reset();
    w.screen.reset();

    // The accepted record has a null user_name, which sends the courier on to the profile form
    // after the check.
    w.answer(account_test::kRegister, account_test::acceptedLogin("1003", {{"user_name", nullptr}}));
    EXPECT_EQ(w.app.session().userID(), "1003");
    EXPECT_EQ(w.app.session().userSign(), "sign-1003");
    // A success shows no toast.
    EXPECT_TRUE(w.app.toastTexts().empty());
    // The form stays 0.3 s after the reply, then the hall replaces the whole stack.
    w.app.advance(0.299);
    EXPECT_EQ(w.ui.visibleScreen(), form.lock());
    w.app.advance(0.001 + platform::kNavigationTransitionDuration);
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
    // settle lets the pending work run, so both forms can be released.
    w.app.settle();
    EXPECT_FALSE(form.lock()) << "the registration form outlived its screen";
    EXPECT_FALSE(login.lock()) << "the login form outlived its screen";
    // Neither the password nor the code is found in anything the app stores.
    const std::string stored = account_test::everythingStored(w.app.process.home());
    EXPECT_EQ(stored.find("s3cret!"), std::string::npos);
    EXPECT_EQ(stored.find("1234"), std::string::npos);
    // The hall checks the new session next, and the courier without a name goes on to the form.
    EXPECT_TRUE(w.pending(testing_support::AppHarness::kCheckUser));
}

TEST(RegisterSubmit, RefusedOrFailedResetKeepsTheFormAndTheSession) {
    for (bool transportFailure : {false, true}) {
        SCOPED_TRACE(transportFailure ? "transport failure" : "refused");
        RegisterWorld w(1);
        // The default fill, whose password "abc123" is checked below.
        w.fill();
        w.ui.tap(w.form->loginBtn);
        if (transportFailure) {
            w.fail(account_test::kReset);
        } else {
            w.answer(account_test::kReset, {{"code", 20009}, {"msg", "验证码错误"}});
        }
        // A refusal and a transport failure show the same toast.
        EXPECT_THAT(w.app.toastTexts(), ElementsAre("重置失败"));
        w.app.advance(2);
        EXPECT_EQ(w.ui.visibleScreen(), w.form);
        EXPECT_FALSE(w.app.session().userID());
        // The typed password stays in the field, so the form can be sent again.
        EXPECT_EQ(w.form->passwdTF->text(), "abc123");
    }
}

// Replies of other shapes than the platform's: nothing breaks, nothing is stored, the form stays.
TEST(RegisterSubmit, RepliesOfOtherShapesStoreNothing) {
    // Replies that are not what the platform sends: a null code, a text code with text data, a
    // code in an array, a bare array, a bare string, and an object as msg.
    const Json replies[] = {
        Json{{"code", nullptr}},
        Json{{"code", "x20011"}, {"data", "text"}},
        Json{{"code", Json::array({20011})}},
        Json::array({1, 2}),
        Json("20011"),
        Json{{"code", 20012}, {"msg", Json::object()}},
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.dump());
        RegisterWorld w;
        w.fill();
        w.ui.tap(w.form->loginBtn);
        w.answer(account_test::kRegister, reply);
        // One second is long enough for any navigation that was going to start.
        w.app.advance(1);
        EXPECT_FALSE(w.app.session().userID());
        EXPECT_EQ(w.ui.visibleScreen(), w.form);
    }
}

// The account is made on the server once it accepts: its session is stored even when the courier
// has left the form meanwhile, which the reply keeps alive until it has run. A code reply that comes
// after the form has gone shows nothing.
TEST(RegisterSubmit, AnAcceptedReplyAfterTheFormHasGoneStillStoresTheSession) {
    for (unsigned long style : {0ul, 1ul}) {
        SCOPED_TRACE(style ? "reset" : "register");
        RegisterWorld w(style);
        w.ui.type(w.form->phoneTF, LoginWorld::kPhone);
        w.ui.tap(w.form->codeBtn);
        // setText and a direct login call send the request without taps on the fields.
        w.form->codeTF->setText("1234");
        w.form->passwdTF->setText("abc123");
        w.form->passwdAgainTF->setText("abc123");
        w.form->login(w.form->loginBtn);
        const char* path = style ? account_test::kReset : account_test::kRegister;
        // The submit request must still be pending when the form leaves.
        ASSERT_TRUE(w.pending(path));

        std::weak_ptr<RegisterVC> gone = w.form;
        // The busy overlays take the touches: the screen leaves as its back item would make it.
        w.form->leftDrawerButtonPress();
        // The test drops its own reference, so only the pending reply can keep the form.
        w.form.reset();
        w.app.advance(1);
        EXPECT_EQ(w.ui.visibleScreen(), w.screen);

        ASSERT_TRUE(gone.lock()) << "the submit's reply holds the form";
        w.answer(path, account_test::acceptedLogin("1003"));
        // The session is stored even though the form has left.
        EXPECT_EQ(w.app.session().userID(), "1003");
        EXPECT_EQ(w.app.session().userSign(), "sign-1003");
        w.app.advance(1);
        // The form does not navigate once it has left.
        EXPECT_EQ(w.ui.visibleScreen(), w.screen) << "the form that left takes nobody anywhere";
        // Once the reply has run, the form is released.
        EXPECT_FALSE(gone.lock()) << "the reply let the form go once it had run";

        // The form is already gone here, so this refusal of the earlier code request must add no
        // alert.
        const auto alerts = w.ui.alertCount();
        w.answer(LoginWorld::kSmsCode, {{"code", 20030}, {"msg", "用户已存在"}});
        w.app.advance(1);
        EXPECT_EQ(w.ui.alertCount(), alerts);
    }
}
