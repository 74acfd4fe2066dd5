#include "account/LoginViewController.h"

#include "account/WKCodeButton.h"
#include "api/AppManager.h"
#include "app/Placeholders.h"
#include "app/StoryboardScenes.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextEditing.h"
#include "util/SBManager.h"
#include "widgets/MessageHUD.h"

using platform::Json;

namespace {

constexpr const char* kTitle = "服务者登录";
constexpr const char* kRegisterTitle = "立即注册";
constexpr const char* kDigits = "1234567890";
constexpr std::size_t kPhoneLength = 11;
constexpr std::size_t kSmsCodeLength = 4;
constexpr std::size_t kPasswordFieldLimit = 12;
constexpr std::size_t kPasswordMinLength = 6;
constexpr long kLoginScene = 1;
constexpr long kTextMessage = 1;
constexpr long kVoiceCall = 2;
constexpr std::int64_t kCodeSent = 20008;
constexpr std::int64_t kLoginOK = 20011;
constexpr double kSuccessToastDelay = 1.0;
constexpr const char* kFailureTitle = "发送验证码失败,您可能需要验证成为我们的服务者";
constexpr const char* kVoiceTitle = "请确认是否获取语音验证";

const platform::Color kTabSelected = platform::Color::rgba(0.2, 0.2, 0.2, 1);
const platform::Color kTabNormal = platform::Color::rgba(0.7411764705882353, 0.7411764705882353, 0.7411764705882353, 1);

std::shared_ptr<AppManager> appManager() { return AppManager::sharedManager(); }

double halfScreen() { return platform::Device::current()->screenSize().width / 2; }

// The server's "msg" as a user text; none when the reply has none.
std::string messageOf(const Json* reply) {
    const Json* msg = platform::lookup(reply, "msg");
    return platform::isAbsentOrNull(msg) ? std::string() : platform::description(msg);
}

}  // namespace

// ---- set-up -----------------------------------------------------------------------------------

void LoginViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    navigationItem().setHidesBackButton(true);
    if (auto nav = navigationController()) nav->navigationBar()->setTintColor(platform::Color::black());
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withTitle(
        kRegisterTitle, platform::BarButtonItemStyle::Plain, me(), &LoginViewController::rightDrawerBtnClick));
    setTitle(kTitle);

    for (const auto& tab : {phoneBtn, passwdBtn}) {
        tab->setTitleColor(kTabSelected, platform::ControlStateSelected);
        tab->setTitleColor(kTabNormal, platform::ControlStateNormal);
        tab->addTarget(me(), &LoginViewController::changeLoginModel, platform::ControlEventTouchUpInside);
    }
    phoneBtn->setTag(kPhoneBtnTag);
    passwdBtn->setTag(kPasswdBtnTag);
    phoneBtn->setSelected(true);

    noSmsBtn->setHidden(true);
    codeBtn->setEnabled(false);
    codeBtn->setBackgroundImage(platform::Image::named("login_btn_login_blue"), platform::ControlStateSelected);
    codeBtn->setTitleColor(platform::Color::white(), platform::ControlStateNormal);
    codeBtn->setTitleColor(platform::Color::white(), platform::ControlStateSelected);

    // The countdown starts only when the request went out: offline, the courier may ask again at
    // once instead of waiting out a countdown for a code that was never sent.
    std::weak_ptr<LoginViewController> weak = me();
    codeBtn->setClickBlock([weak] {
        auto screen = weak.lock();
        return screen && screen->getCode(screen->codeBtn);
    });
    // Offered on the countdown's ninth tick, whichever tab is shown then.
    codeBtn->specialOperationArray.push_back(std::make_shared<SpecialBlock>(kNoSmsTime, [weak] {
        if (auto screen = weak.lock()) screen->noSmsBtn->setHidden(false);
    }));

    blueLineWidth->setConstant(halfScreen());
    lm_ = 0;
    forgetPasswdBtn->setHidden(true);
    forgetPasswdBtn->addTarget(me(), &LoginViewController::setNewPassword, platform::ControlEventTouchUpInside);

    phoneLoginTD = TempData(0);
    passwdLoginTD = TempData(1);

    phoneTextField->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(me()));
    codeTextField->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(me()));
    loginBtn->addTarget(me(), &LoginViewController::loginBtnClick, platform::ControlEventTouchUpInside);
}

void LoginViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->navigationBar()->setBackgroundImage(platform::Image::named(""), platform::BarMetrics::Default);
}

void LoginViewController::touchesBegan(const platform::Touches&, const platform::Event&) { view()->endEditing(true); }

// ---- registration and reset --------------------------------------------------------------------

namespace {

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
    view()->endEditing(true);
    setLm(static_cast<unsigned long>(sender->tag() - kPhoneBtnTag));
}

void LoginViewController::setLm(unsigned long mode) {
    if (mode == lm_) return;
    lm_ = mode;
    if (mode == 1) {
        phoneLoginModelNoSmsBtnHidden = noSmsBtn->isHidden();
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

void LoginViewController::saveForm(TempData& form) const {
    form.phoneText = phoneTextField->text();
    form.cpText = codeTextField->text();
    form.codeBtnHidden = codeBtn->isHidden();
    form.codeBtnUserInteractionEnabled = codeBtn->isEnabled();
    form.loginBtnUserInteractionEnabled = loginBtn->isUserInteractionEnabled();
    form.loginSelected = loginBtn->isSelected();
}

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
    const bool deletion = replacement.empty();
    // A typed digit, or a pasted run of "1234567890" such as "123" (but not "13").
    const bool digits = !deletion && platform::rangeOfString(kDigits, replacement).found();
    bool accepted = false;
    switch (textField->tag()) {
        case kPhoneFieldTag:
            accepted = range.location < kPhoneLength && digits;
            break;
        case kCodeFieldTag:
            accepted = lm_ == 0 ? range.location < kSmsCodeLength && digits
                                : platform::utf16Length(textField->text()) < kPasswordFieldLimit;
            break;
        default:
            break;
    }
    const bool allowed = accepted || deletion;

    // The buttons follow what the fields will really hold after this edit.
    const std::string after =
        allowed ? platform::TextEditing::replace(textField->text(), range, replacement) : textField->text();
    const bool phoneEdited = textField == phoneTextField;
    const std::size_t phoneLength = platform::utf16Length(phoneEdited ? after : phoneTextField->text());
    const std::size_t codeLength = platform::utf16Length(textField == codeTextField ? after : codeTextField->text());
    updateButtons(phoneLength, codeLength);
    return allowed;
}

void LoginViewController::updateButtons(std::size_t phoneLength, std::size_t codeLength) {
    const bool codeReady = phoneLength == kPhoneLength && !codeBtn->isCounting();
    codeBtn->setSelected(codeReady);
    codeBtn->setEnabled(codeReady);

    const std::size_t codeMinimum = lm_ == 0 ? kSmsCodeLength : kPasswordMinLength;
    const bool loginReady = phoneLength == kPhoneLength && codeLength >= codeMinimum;
    loginBtn->setSelected(loginReady);
    // Never disabled: it only stops taking touches.
    loginBtn->setUserInteractionEnabled(loginReady);
}

// ---- SMS codes --------------------------------------------------------------------------------

bool LoginViewController::getCode(const std::shared_ptr<platform::Button>&) {
    const bool sent = requestSmsCode(kTextMessage);
    phoneTextField->resignFirstResponder();
    return sent;
}

bool LoginViewController::requestSmsCode(long smsType) {
    std::weak_ptr<LoginViewController> weak = me();
    return appManager()->getSmsCode(phoneTextField->text(), kLoginScene, smsType,
                             [weak, smsType](const platform::HttpError*, const Json* reply) {
                                 if (auto screen = weak.lock()) screen->getSmsCodeOK(reply, smsType);
                             });
}

void LoginViewController::getSmsCodeOK(const Json* reply, long smsType) {
    const Json* code = platform::lookup(reply, "code");
    if (platform::isNull(code)) return;
    if (platform::integerValue(code) == kCodeSent) {
        if (smsType == kTextMessage) MessageHUD::showSuccess(messageOf(reply), view(), kSuccessToastDelay);
        return;
    }
    showFailureAlert(reply);
}

void LoginViewController::showFailureAlert(const Json* reply) {
    auto alert = std::make_shared<platform::AlertView>(kFailureTitle, messageOf(reply),
                                                       std::weak_ptr<platform::AlertViewDelegate>(me()), "确定",
                                                       std::vector<std::string>{"联系客服"});
    alert->setTag(kFailureAlertTag);
    alert->show();
}

void LoginViewController::meishoudao(const std::shared_ptr<platform::Button>&) {
    auto alert = std::make_shared<platform::AlertView>(kVoiceTitle, "", std::weak_ptr<platform::AlertViewDelegate>(me()),
                                                       "取消", std::vector<std::string>{"确认"});
    alert->setTag(kVoiceAlertTag);
    alert->show();
}

void LoginViewController::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert,
                                                        long buttonIndex) {
    if (buttonIndex != 1) return;
    if (alert->tag() == kFailureAlertTag) {
        platform::Application::sharedApplication()->openURL(
            platform::format("tel://%@", platform::Settings::current()->servicePhone));
    } else if (alert->tag() == kVoiceAlertTag) {
        requestSmsCode(kVoiceCall);
    }
}

// ---- login ------------------------------------------------------------------------------------

void LoginViewController::loginBtnClick(const std::shared_ptr<platform::Button>&) {
    std::weak_ptr<LoginViewController> weak = me();
    appManager()->loginWithUser(phoneTextField->text(), codeTextField->text(), static_cast<long>(lm_),
                                [weak](const platform::HttpError*, const Json* reply) {
                                    if (auto screen = weak.lock()) screen->loginBtnPressed(reply);
                                });
}

void LoginViewController::loginBtnPressed(const Json* reply) {
    appManager()->login(reply ? *reply : Json());
    if (platform::integerValue(platform::lookup(reply, "code")) != kLoginOK) return;
    // The screen stays alive until it has left.
    platform::mainLoop().postAfter(kCloseDelay, [screen = me()] {
        if (auto nav = screen->navigationController()) nav->popViewControllerAnimated(true);
    });
}
