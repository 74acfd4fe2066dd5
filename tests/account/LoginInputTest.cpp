// What the courier types into the login form and when the code and login buttons light up.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "account/RegisterVC.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/LoginWorld.h"

using account_test::LoginWorld;
using platform::TextRange;

namespace {

// The two tab tags name the tabs for switchTo and for the cases below.
constexpr int kSmsTab = LoginViewController::kPhoneBtnTag;
constexpr int kPasswordTab = LoginViewController::kPasswdBtnTag;

// One edit of a form that already holds `phoneBefore` and `codeBefore`: a key or a paste
// (`inserted`) or one backspace (empty), at the caret at the end or over `selection`.
struct EditCase {
    const char* name;
    int tab;
    const char* phoneBefore;
    const char* codeBefore;
    // False sends the edit to the code field, which on the password tab holds the password.
    bool onPhone;
    // Empty means a caret at the end of the text; otherwise a location and length, so {3, 0} is a
    // caret after the third character and {0, 2} replaces the first two.
    std::optional<TextRange> selection;
    // An empty string means one backspace.
    const char* inserted;
    const char* phoneAfter;
    const char* codeAfter;
    // The expected lit states after the edit; codeLit is also checked as the button's selected
    // state.
    bool codeLit;
    bool loginLit;
};

// The cases show the limits: typed digits stop at 11 for the phone, 4 for the code and 12 for the
// password, and only at the end; a digit typed inside a full phone makes 12 digits, and pastes
// into a shorter field go in whole, as 5 code digits or 17 password characters. Buttons then
// follow the resulting text: the code button wants 11 phone digits, and login also wants 4 code
// digits or at least 6 password characters, e.g. "abcdef" plus "g" lights nothing while the phone
// holds ten digits.
const EditCase kEdits[] = {
    {"eleventh phone digit", kSmsTab, "1380013800", "", true, {}, "0", "13800138000", "", true, false},
    {"twelfth phone digit at the end", kSmsTab, "13800138000", "", true, {}, "1", "13800138000", "", true, false},
    {"letter in the phone", kSmsTab, "1380013800", "", true, {}, "a", "1380013800", "", false, false},
    {"pasted run completes the phone", kSmsTab, "1380013", "", true, {}, "4567", "13800134567", "", true, false},
    {"pasted digits that are no run", kSmsTab, "1380013", "", true, {}, "13", "1380013", "", false, false},
    {"digit inside a full phone", kSmsTab, "13800138000", "", true, TextRange{3, 0}, "5", "138500138000", "", false,
     false},
    {"selection replaced back to eleven", kSmsTab, "138500138000", "", true, TextRange{0, 2}, "1", "18500138000", "",
     true, false},
    {"fourth code digit", kSmsTab, "13800138000", "123", false, {}, "4", "13800138000", "1234", true, true},
    {"pasted run completes the code", kSmsTab, "13800138000", "12", false, {}, "34", "13800138000", "1234", true,
     true},
    {"whole code replaced by one digit", kSmsTab, "13800138000", "1234", false, TextRange{0, 4}, "5", "13800138000",
     "5", true, false},
    {"fifth code digit at the end", kSmsTab, "13800138000", "1234", false, {}, "5", "13800138000", "1234", true, true},
    {"letter in the code", kSmsTab, "13800138000", "123", false, {}, "a", "13800138000", "123", true, false},
    {"selection cut from the code", kSmsTab, "13800138000", "1234", false, TextRange{1, 2}, "", "13800138000", "14",
     true, false},
    {"whole phone cut", kSmsTab, "13800138000", "1234", true, TextRange{0, 11}, "", "", "1234", false, false},
    {"phone completed under a full code", kSmsTab, "1380013800", "1234", true, {}, "0", "13800138000", "1234", true,
     true},
    // The limit looks at where the paste goes, not at what it makes.
    {"long run pasted into an empty code", kSmsTab, "13800138000", "", false, {}, "12345", "13800138000", "12345",
     true, true},
    {"sixth password character", kPasswordTab, "13800138000", "abc12", false, {}, "3", "13800138000", "abc123", true,
     true},
    {"seventh password character deleted", kPasswordTab, "13800138000", "abc1234", false, {}, "", "13800138000",
     "abc123", true, true},
    {"thirteenth password character", kPasswordTab, "13800138000", "abcdefghijkl", false, {}, "x", "13800138000",
     "abcdefghijkl", true, true},
    {"paste into a password under twelve", kPasswordTab, "13800138000", "abcdefghijk", false, {}, "lmnopq",
     "13800138000", "abcdefghijklmnopq", true, true},
    {"whole password replaced by one letter", kPasswordTab, "13800138000", "abcdefg", false, TextRange{0, 7}, "x",
     "13800138000", "x", true, false},
    {"password ready but the phone short", kPasswordTab, "1380013800", "abcdef", false, {}, "g", "1380013800",
     "abcdefg", false, false},
};

}  // namespace

// Each case starts from a fresh world; the starting text is set with setText, and only the single
// edit after it goes through the driver.
TEST(LoginInput, ButtonsFollowTheTextAsItIsAfterEachEdit) {
    for (const auto& c : kEdits) {
        SCOPED_TRACE(c.name);
        LoginWorld w;
        // The tab is switched before any text is set, since a switch swaps in that tab's own saved
        // form.
        if (c.tab == kPasswordTab) w.switchTo(kPasswordTab);
        w.phone()->setText(c.phoneBefore);
        w.code()->setText(c.codeBefore);
        auto field = c.onPhone ? w.phone() : w.code();
        account_test::edit(w.ui, field, c.selection, c.inserted);
        EXPECT_EQ(w.phone()->text(), c.phoneAfter);
        EXPECT_EQ(w.code()->text(), c.codeAfter);
        EXPECT_EQ(w.codeBtnLit(), c.codeLit);
        EXPECT_EQ(w.codeBtn()->isSelected(), c.codeLit);
        EXPECT_EQ(w.loginBtnLit(), c.loginLit);
        // The login button never looks disabled: it only stops taking touches.
        EXPECT_TRUE(w.loginBtn()->isEnabled());
    }
}

TEST(LoginInput, CourierTypesPhoneAndCodeKeyByKey) {
    LoginWorld w;
    EXPECT_FALSE(w.codeBtnLit());
    EXPECT_FALSE(w.loginBtnLit());

    const std::string phone = LoginWorld::kPhone;
    // Digits go in one key at a time, and the code button lights only at the eleventh.
    for (std::size_t n = 1; n <= phone.size(); ++n) {
        w.ui.type(w.phone(), phone.substr(n - 1, 1));
        EXPECT_EQ(w.codeBtnLit(), n == 11) << n << " digits";
    }
    // A twelfth digit is refused and the phone keeps its eleven.
    EXPECT_FALSE(w.ui.type(w.phone(), "9"));
    EXPECT_EQ(w.phone()->text(), phone);

    for (char digit : std::string("2468")) {
        w.ui.type(w.code(), std::string(1, digit));
        // Login lights only once the code reaches four digits, at "2468".
        EXPECT_EQ(w.loginBtnLit(), w.code()->text().size() == 4) << w.code()->text();
    }
    // A tap on the login button now reaches it; a backspace takes it away again.
    w.ui.backspace(w.code());
    // After the backspace the code reads "246", so the tap does not reach the button and no login
    // request waits.
    EXPECT_FALSE(w.loginBtnLit());
    w.ui.tap(w.loginBtn());
    EXPECT_FALSE(w.pending(LoginWorld::kLoginByCode));
    // Removing one phone digit turns the code button off again.
    w.ui.backspace(w.phone());
    EXPECT_FALSE(w.codeBtnLit());
}

TEST(LoginInput, OpensOnTheSmsTabWithEverythingOff) {
    LoginWorld w;
    auto& s = *w.screen;
    EXPECT_EQ(s.title(), "服务者登录");
    EXPECT_TRUE(s.navigationItem().hidesBackButton());
    ASSERT_TRUE(s.navigationItem().rightBarButtonItem());
    EXPECT_EQ(s.navigationItem().rightBarButtonItem()->title(), "立即注册");
    // lm() is 0 on the SMS tab and becomes 1 on the password tab.
    EXPECT_EQ(s.lm(), 0u);
    EXPECT_TRUE(s.phoneBtn->isSelected());
    EXPECT_FALSE(s.passwdBtn->isSelected());
    // The tabs carry tags 160 and 161 and the fields 150 and 151.
    EXPECT_EQ(s.phoneBtn->tag(), 160);
    EXPECT_EQ(s.passwdBtn->tag(), 161);
    EXPECT_EQ(s.phoneTextField->tag(), 150);
    EXPECT_EQ(s.codeTextField->tag(), 151);
    EXPECT_FALSE(s.codeBtn->isEnabled());
    EXPECT_EQ(*s.codeBtn->titleForState(platform::ControlStateNormal), "获取验证码");
    EXPECT_TRUE(s.noSmsBtn->isHidden());
    EXPECT_TRUE(s.forgetPasswdBtn->isHidden());
    EXPECT_FALSE(s.hintLbale->isHidden());
    EXPECT_EQ(s.codeTextField->placeholder(), "请输入验证码");
    // The blue underline is 160 wide under the first tab and moves to x 160 for the password tab.
    EXPECT_DOUBLE_EQ(s.blueLineWidth->constant(), 160);
    EXPECT_DOUBLE_EQ(s.blueLineX->constant(), 0);
    auto bar = s.navigationController()->navigationBar();
    EXPECT_EQ(bar->tintColor(), platform::Color::black());
    EXPECT_TRUE(bar->backgroundImageForBarMetrics(platform::BarMetrics::Default).isEmpty());
}

TEST(LoginInput, ATouchOnTheBackgroundClosesTheKeyboard) {
    LoginWorld w;
    w.ui.type(w.phone(), "138");
    ASSERT_TRUE(w.phone()->isFirstResponder());
    // A point below the form, on the background, ends editing but leaves the text as typed.
    w.ui.tapAt({160, 520});
    EXPECT_FALSE(w.phone()->isFirstResponder());
    EXPECT_EQ(w.phone()->text(), "138");
}

TEST(LoginInput, EachTabKeepsItsOwnForm) {
    LoginWorld w;
    auto& s = *w.screen;
    w.typePhone();
    w.ui.type(w.code(), "1234");
    ASSERT_TRUE(w.loginBtnLit());

    // Leaving the SMS tab saves its form and shows the password tab empty, with the code button
    // hidden.
    w.switchTo(kPasswordTab);
    EXPECT_EQ(s.lm(), 1u);
    EXPECT_EQ(w.phone()->text(), "");
    EXPECT_EQ(w.code()->text(), "");
    EXPECT_TRUE(w.codeBtn()->isHidden());
    EXPECT_FALSE(w.loginBtnLit());
    EXPECT_FALSE(s.phoneBtn->isSelected());
    EXPECT_TRUE(s.passwdBtn->isSelected());
    EXPECT_TRUE(s.IV->isHighlighted());
    EXPECT_TRUE(s.hintLbale->isHidden());
    EXPECT_FALSE(s.forgetPasswdBtn->isHidden());
    EXPECT_TRUE(w.showing(s.forgetPasswdBtn));
    EXPECT_DOUBLE_EQ(s.blueLineX->constant(), 160);
    EXPECT_EQ(w.code()->placeholder(), "请输入密码");
    EXPECT_EQ(w.code()->keyboardType(), platform::KeyboardType::ASCIICapable);
    // On the password tab the code field turns into a secure ASCII password field.
    EXPECT_TRUE(w.code()->isSecureTextEntry());

    w.typePhone("13900139000");
    w.ui.type(w.code(), "secret7");
    EXPECT_TRUE(w.loginBtnLit());

    // Coming back restores the SMS tab's phone, code, lit login button and its number-pad,
    // plain-text field.
    w.switchTo(kSmsTab);
    EXPECT_EQ(w.phone()->text(), LoginWorld::kPhone);
    EXPECT_EQ(w.code()->text(), "1234");
    EXPECT_FALSE(w.codeBtn()->isHidden());
    EXPECT_TRUE(w.loginBtnLit());
    EXPECT_FALSE(s.IV->isHighlighted());
    EXPECT_TRUE(s.forgetPasswdBtn->isHidden());
    EXPECT_EQ(w.code()->placeholder(), "请输入验证码");
    EXPECT_EQ(w.code()->keyboardType(), platform::KeyboardType::NumberPad);
    EXPECT_FALSE(w.code()->isSecureTextEntry());

    w.switchTo(kPasswordTab);
    EXPECT_EQ(w.phone()->text(), "13900139000");
    EXPECT_EQ(w.code()->text(), "secret7");
    EXPECT_TRUE(w.loginBtnLit());

    // Tapping the tab already shown changes nothing.
    w.switchTo(kPasswordTab);
    // Switching to the tab already shown keeps the typed password.
    EXPECT_EQ(w.code()->text(), "secret7");
}

TEST(LoginInput, CountdownThatEndsOnThePasswordTabLeavesTheCodeButtonReady) {
    LoginWorld w;
    w.typePhone();
    w.requestCode();
    ASSERT_TRUE(w.codeBtn()->isCounting());
    // The two seconds on the SMS tab plus 29 on the password tab make 31 in all, after which the
    // countdown has ended.
    w.app.advance(2);
    w.switchTo(kPasswordTab);
    w.app.advance(29);
    ASSERT_FALSE(w.codeBtn()->isCounting());

    // The form saved during the countdown says disabled; the button's title and look say ready.
    w.switchTo(kSmsTab);
    EXPECT_TRUE(w.codeBtn()->isEnabled());
    EXPECT_EQ(*w.codeBtn()->titleForState(platform::ControlStateNormal), "获取验证码");
}

TEST(LoginInput, EditsDuringACountdownKeepTheCodeButtonOff) {
    LoginWorld w;
    w.typePhone();
    w.requestCode();
    w.app.advance(3);
    // The phone is full again after the backspace and retyped digit, yet the code button stays off
    // while the countdown runs.
    w.ui.backspace(w.phone());
    w.ui.type(w.phone(), "0");
    EXPECT_FALSE(w.codeBtn()->isEnabled());
    EXPECT_FALSE(w.codeBtn()->isSelected());
    // At the end of the countdown it is enabled whatever the fields say.
    w.ui.backspace(w.phone());
    w.app.advance(28);
    EXPECT_TRUE(w.codeBtn()->isEnabled());
}

TEST(LoginInput, VoiceCodeOfferAppearsOnTheNinthTickWhicheverTabIsShown) {
    LoginWorld w;
    auto& s = *w.screen;
    w.typePhone();
    w.requestCode();
    // Two seconds plus 6.999 is just short of nine, so the offer is still hidden; one more
    // millisecond reaches nine and shows it, even though the password tab is on screen.
    w.app.advance(2);
    w.switchTo(kPasswordTab);
    w.app.advance(6.999);
    EXPECT_TRUE(s.noSmsBtn->isHidden());
    w.app.advance(0.001);
    EXPECT_FALSE(s.noSmsBtn->isHidden());

    // Back on the SMS tab, the state saved when it was left comes back: hidden.
    w.switchTo(kSmsTab);
    EXPECT_TRUE(s.noSmsBtn->isHidden());

    // A second countdown shows it on the SMS tab, and it stays across a round trip.
    w.app.advance(31);
    w.requestCode();
    // Nine seconds into the second countdown the offer shows on the SMS tab itself.
    w.app.advance(9);
    EXPECT_TRUE(w.showing(s.noSmsBtn));
    w.switchTo(kPasswordTab);
    // The password tab hides it and the return to the SMS tab brings it back.
    EXPECT_TRUE(s.noSmsBtn->isHidden());
    w.switchTo(kSmsTab);
    EXPECT_FALSE(s.noSmsBtn->isHidden());
}

TEST(LoginInput, RegistrationAndPasswordResetOpenTheRegisterSceneInTheirStyle) {
    // Registration is opened from the SMS tab's bar button and the reset from the password tab's
    // link, so each path is checked once.
    for (int tab : {kSmsTab, kPasswordTab}) {
        LoginWorld w;
        if (tab == kSmsTab) {
            ASSERT_TRUE(w.ui.tapRightBarButton());
        } else {
            w.switchTo(kPasswordTab);
            ASSERT_TRUE(w.ui.tap(w.screen->forgetPasswdBtn));
        }
        // The clock is run on so the pushed register screen is the visible one.
        w.app.advance(0.35);
        auto shown = w.ui.visibleScreenAs<RegisterVC>();
        ASSERT_TRUE(shown);
        // Registration opens style 0 and the reset style 1, the same values RegisterWorld passes.
        EXPECT_EQ(shown->style(), tab == kSmsTab ? 0u : 1u);
        // Only the one screen is pushed, which leaves the stack at three.
        EXPECT_EQ(w.ui.navigationStack().size(), 3u);
    }
}
