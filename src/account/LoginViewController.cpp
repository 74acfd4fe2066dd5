/*
 * Runs the courier login screen that loadView builds. viewDidLoad wires the tabs, the code button,
 * the field delegates and the buttons. The user then switches between SMS-code mode 0 and password
 * mode 1 through setLm, which saves the leaving tab's form into its TempData and restores the
 * other tab's. Each keystroke passes through textFieldShouldChangeCharactersInRange, which filters
 * input by field tag and mode and then decides from the post-edit lengths whether the code and
 * login buttons light up. Code requests, their replies, both alerts and login itself go to
 * AccountForm, and lm_ is the state all of these read.
 */
#include "account/LoginViewController.h"

#include "account/AccountForm.h"
#include "account/RegisterVC.h"
#include "account/WKCodeButton.h"
#include "app/StoryboardScenes.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "util/SBManager.h"

using platform::Json;

namespace {

constexpr const char* kTitle = "服务者登录";
constexpr const char* kRegisterTitle = "立即注册";
// Password entry stops taking insertions once the field holds this many UTF-16 units, and login
// needs at least kPasswordMinLength of them.
constexpr std::size_t kPasswordFieldLimit = 12;
constexpr std::size_t kPasswordMinLength = 6;
// Scene code sent with every code request made from this screen, both text-message and voice-call
// requests.
constexpr long kLoginScene = 1;

// Tab title colours: kTabSelected for the selected state and kTabNormal for the normal state, set
// on both tabs in viewDidLoad.
const platform::Color kTabSelected = platform::Color::rgba(0.2, 0.2, 0.2, 1);
const platform::Color kTabNormal = platform::Color::rgba(0.7411764705882353, 0.7411764705882353, 0.7411764705882353, 1);

// Half the device's screen width, not the view's. The blue underline is sized to it and, in
// password mode, moved to it, while the layout function splits the view's own width between the
// tabs.
double halfScreen() { return platform::Device::current()->screenSize().width / 2; }

}  // namespace

// ---- set-up -----------------------------------------------------------------------------------

void LoginViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // With the back button hidden, this screen cannot be popped from the bar.
    navigationItem().setHidesBackButton(true);
    if (auto nav = navigationController()) nav->navigationBar()->setTintColor(platform::Color::black());
    // The right bar item opens the register scene with style 0.
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withTitle(
        kRegisterTitle, platform::BarButtonItemStyle::Plain, me(), &LoginViewController::rightDrawerBtnClick));
    setTitle(kTitle);

    // Both tabs share one action, and changeLoginModel tells them apart by the tags set just
    // below, which must stay 160 and 161.
    for (const auto& tab : {phoneBtn, passwdBtn}) {
        tab->setTitleColor(kTabSelected, platform::ControlStateSelected);
        tab->setTitleColor(kTabNormal, platform::ControlStateNormal);
        tab->addTarget(me(), &LoginViewController::changeLoginModel, platform::ControlEventTouchUpInside);
    }
    phoneBtn->setTag(kPhoneBtnTag);
    passwdBtn->setTag(kPasswdBtnTag);
    // The code tab starts selected, which matches the lm_ value of 0 set below.
    phoneBtn->setSelected(true);

    AccountForm::setUpCodeButton(*codeBtn, noSmsBtn);
    codeBtn->setTitleColor(platform::Color::white(), platform::ControlStateNormal);
    codeBtn->setTitleColor(platform::Color::white(), platform::ControlStateSelected);

    // The countdown starts only when the request went out: offline, the courier may ask again at
    // once instead of waiting out a countdown for a code that was never sent.
    std::weak_ptr<LoginViewController> weak = me();
    codeBtn->setClickBlock([weak] {
        auto screen = weak.lock();
        // If the screen is gone, the block returns false and no countdown starts.
        return screen && screen->getCode(screen->codeBtn);
    });

    blueLineWidth->setConstant(halfScreen());
    // Assigned directly because the views already show the code tab, and setLm(0) would return at
    // once while lm_ is 0.
    lm_ = 0;
    // The forgot-password button is only shown in password mode; setLm toggles it.
    forgetPasswdBtn->setHidden(true);
    forgetPasswdBtn->addTarget(me(), &LoginViewController::setNewPassword, platform::ControlEventTouchUpInside);

    // Fresh saved forms for each tab, replacing the member initialisers; setLm saves into them and
    // restores from them.
    phoneLoginTD = TempData(0);
    passwdLoginTD = TempData(1);

    // Only these two fields take this screen as delegate, so the filter's tag switch sees just
    // kPhoneFieldTag and kCodeFieldTag.
    phoneTextField->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(me()));
    codeTextField->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(me()));
    loginBtn->addTarget(me(), &LoginViewController::loginBtnClick, platform::ControlEventTouchUpInside);
}

void LoginViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->navigationBar()->setBackgroundImage(platform::Image::named(""), platform::BarMetrics::Default);
}

// A touch outside the fields ends editing, which dismisses the keyboard.
void LoginViewController::touchesBegan(const platform::Touches&, const platform::Event&) { view()->endEditing(true); }

// ---- registration and reset --------------------------------------------------------------------

namespace {

// Pushes the storyboard's register scene with a style: 0 from the register bar item, 1 from forgot
// password. Nothing happens when the screen has no navigation controller or the scene is not a
// RegisterVC.
void pushRegisterScene(const std::shared_ptr<platform::ViewController>& from, unsigned long style) {
    auto nav = from->navigationController();
    if (!nav) return;
    auto screen = std::dynamic_pointer_cast<RegisterVC>(SBManager::sharedSBManager()->getVCWithVCIdentifier(
        StoryboardScenes::kRegisterScene, StoryboardScenes::kStoryboardName));
    if (!screen) return;
    screen->setStyle(style);
    nav->pushViewController(screen, true);
}

}  // namespace

void LoginViewController::rightDrawerBtnClick() { pushRegisterScene(me(), 0); }

void LoginViewController::setNewPassword() { pushRegisterScene(me(), 1); }

// ---- tabs -------------------------------------------------------------------------------------

void LoginViewController::changeLoginModel(const std::shared_ptr<platform::Button>& sender) {
    // Editing ends before setLm runs saveForm on the fields.
    view()->endEditing(true);
    // Tags map to modes: 160 minus 160 gives 0 (code), and 161 gives 1 (password).
    setLm(static_cast<unsigned long>(sender->tag() - kPhoneBtnTag));
}

void LoginViewController::setLm(unsigned long mode) {
    // Tapping the tab already shown changes nothing.
    if (mode == lm_) return;
    lm_ = mode;
    // Only 1 takes the password branch; any other value sets up the code tab.
    if (mode == 1) {
        // Saves whether the voice-code button was showing, because the password tab always hides
        // it and the code tab restores it from this flag.
        phoneLoginModelNoSmsBtnHidden = noSmsBtn->isHidden();
        // The leaving tab's form is saved first, because the same fields are then reconfigured and
        // refilled with the other tab's form.
        saveForm(phoneLoginTD);
        phoneBtn->setSelected(false);
        passwdBtn->setSelected(true);
        IV->setHighlighted(true);
        hintLbale->setHidden(true);
        noSmsBtn->setHidden(true);
        forgetPasswdBtn->setHidden(false);
        blueLineX->setConstant(halfScreen());
        codeTextField->setPlaceholder("请输入密码");
        codeTextField->setKeyboardType(platform::KeyboardType::ASCIICapable);
        codeTextField->setSecureTextEntry(true);
        restoreForm(passwdLoginTD);
        return;
    }
    saveForm(passwdLoginTD);
    phoneBtn->setSelected(true);
    passwdBtn->setSelected(false);
    IV->setHighlighted(false);
    blueLineX->setConstant(0);
    hintLbale->setHidden(false);
    forgetPasswdBtn->setHidden(true);
    codeTextField->setPlaceholder("请输入验证码");
    codeTextField->setKeyboardType(platform::KeyboardType::NumberPad);
    codeTextField->setSecureTextEntry(false);
    noSmsBtn->setHidden(phoneLoginModelNoSmsBtnHidden);
    restoreForm(phoneLoginTD);
    // A countdown that ended while the password tab was shown leaves a button that is ready.
    if (codeBtn->titleForState(platform::ControlStateNormal) == std::optional<std::string>(WKCodeButton::kNormalTitle) &&
        codeBtn->isSelected())
        codeBtn->setEnabled(true);
}

// The two text fields serve both tabs, so this snapshot of their text and of the code and login
// button states is what keeps the tabs' entries apart.
void LoginViewController::saveForm(TempData& form) const {
    form.phoneText = phoneTextField->text();
    form.cpText = codeTextField->text();
    form.codeBtnHidden = codeBtn->isHidden();
    form.codeBtnUserInteractionEnabled = codeBtn->isEnabled();
    form.loginBtnUserInteractionEnabled = loginBtn->isUserInteractionEnabled();
    form.loginSelected = loginBtn->isSelected();
}

// The login button's state comes back exactly as it was saved; it is not recomputed from the
// restored lengths.
void LoginViewController::restoreForm(const TempData& form) {
    phoneTextField->setText(form.phoneText);
    codeTextField->setText(form.cpText);
    codeBtn->setHidden(form.codeBtnHidden);
    codeBtn->setEnabled(form.codeBtnUserInteractionEnabled);
    loginBtn->setUserInteractionEnabled(form.loginBtnUserInteractionEnabled);
    loginBtn->setSelected(form.loginSelected);
}

// ---- input filter -----------------------------------------------------------------------------

bool LoginViewController::textFieldShouldChangeCharactersInRange(const std::shared_ptr<platform::TextField>& textField,
                                                                 platform::TextRange range,
                                                                 const std::string& replacement) {
    // Deletions are let through whatever the field or mode.
    const bool deletion = replacement.empty();
    bool accepted = false;
    switch (textField->tag()) {
        case kPhoneFieldTag:
            accepted = AccountForm::takesPhoneInsertion(range, replacement);
            break;
        case kCodeFieldTag:
            // In code mode AccountForm decides. In password mode an insertion is taken while the
            // current text is under 12 UTF-16 units, whatever the length of the replacement.
            accepted = lm_ == 0 ? AccountForm::takesCodeInsertion(range, replacement)
                                : platform::utf16Length(textField->text()) < kPasswordFieldLimit;
            break;
        // For any other tag, only deletions pass.
        default:
            break;
    }
    const bool allowed = accepted || deletion;

    // This is the text the field will hold once the decision applies, so the buttons reflect the
    // result rather than the text before the keystroke.
    const std::string after = AccountForm::textAfter(*textField, range, replacement, allowed);
    const bool phoneEdited = textField == phoneTextField;
    // The edited field's length comes from after, the other field's from its current text. For
    // example, in password mode with a full phone number, typing the sixth password character
    // makes codeLength 6, which meets kPasswordMinLength and lights login.
    const std::size_t phoneLength = platform::utf16Length(phoneEdited ? after : phoneTextField->text());
    const std::size_t codeLength = platform::utf16Length(textField == codeTextField ? after : codeTextField->text());
    updateButtons(phoneLength, codeLength);
    return allowed;
}

void LoginViewController::updateButtons(std::size_t phoneLength, std::size_t codeLength) {
    // The code button's state depends on the phone length alone.
    AccountForm::lightCodeButton(*codeBtn, phoneLength);

    const std::size_t codeMinimum = lm_ == 0 ? AccountForm::kSmsCodeLength : kPasswordMinLength;
    // The phone must be exactly kPhoneLength long. The second field needs at least kSmsCodeLength
    // in mode 0, or 6 in mode 1.
    const bool loginReady = phoneLength == AccountForm::kPhoneLength && codeLength >= codeMinimum;
    loginBtn->setSelected(loginReady);
    // Never disabled: it only stops taking touches.
    loginBtn->setUserInteractionEnabled(loginReady);
}

// ---- SMS codes --------------------------------------------------------------------------------

bool LoginViewController::getCode(const std::shared_ptr<platform::Button>&) {
    // The keyboard is dismissed after the request, whether or not the request went out.
    const bool sent = requestSmsCode(AccountForm::kTextMessage);
    phoneTextField->resignFirstResponder();
    return sent;
}

bool LoginViewController::requestSmsCode(long smsType) {
    return AccountForm::requestCode(me(), phoneTextField->text(), kLoginScene, smsType);
}

// Passes the code reply on with this screen as the alert delegate, tagging any failure alert with
// kFailureAlertTag for alertViewClickedButtonAtIndex.
void LoginViewController::getSmsCodeOK(const Json* reply, long smsType) {
    AccountForm::answerCodeReply(reply, smsType, view(), std::weak_ptr<platform::AlertViewDelegate>(me()),
                                 kFailureAlertTag);
}

// The voice-code button shows an alert tagged kVoiceAlertTag, and confirming it requests a
// voice-call code.
void LoginViewController::meishoudao(const std::shared_ptr<platform::Button>&) {
    AccountForm::showVoiceAlert(std::weak_ptr<platform::AlertViewDelegate>(me()), kVoiceAlertTag);
}

void LoginViewController::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert,
                                                        long buttonIndex) {
    // Only the button at index 1 acts; any other index just dismisses the alert.
    if (buttonIndex != 1) return;
    if (alert->tag() == kFailureAlertTag) {
        // Confirming the failure alert dials the service phone from the settings.
        AccountForm::dial(platform::Settings::current()->servicePhone);
    } else if (alert->tag() == kVoiceAlertTag) {
        requestSmsCode(AccountForm::kVoiceCall);
    }
}

// ---- login ------------------------------------------------------------------------------------

void LoginViewController::loginBtnClick(const std::shared_ptr<platform::Button>&) {
    // Sends the phone, the second field's text and the mode as the login type: 0 for a code, 1 for
    // a password.
    AccountForm::logIn(me(), phoneTextField->text(), codeTextField->text(), static_cast<long>(lm_));
}

void LoginViewController::loginBtnPressed(const Json* reply) {
    // The screen closes only when the reply was stored as a login; otherwise it stays.
    if (AccountForm::storeLogin(reply)) AccountForm::closeAfterLogin(me());
}
