/*
 * Runs the login screen that uses only a text-message code. viewDidLoad sets up the code button
 * and gives both fields the tags the input filter goes by. The filter decides each edit and, from
 * the lengths the fields would have, lights the code and login buttons. Code requests, login and
 * their replies go through AccountForm, and a stored login closes the screen.
 */
#include "account/OldLoginVC.h"

#include "account/AccountForm.h"
#include "account/WKCodeButton.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

using platform::Json;

namespace {
constexpr long kLoginScene = 1;
constexpr long kSmsCodeLogin = 0;
}  // namespace

void OldLoginVC::viewDidLoad() {
    ViewController::viewDidLoad();
    navigationItem().setHidesBackButton(true);
    setTitle("服务者登录");
    AccountForm::setUpCodeButton(*codeBtn, noSmsBtn);
    codeBtn->setTitleColor(platform::Color::white(), platform::ControlStateSelected);
    // The countdown starts only when the request went out, as on the two-mode login screen.
    std::weak_ptr<OldLoginVC> weak = me();
    // The block holds the screen weakly, so the button the screen owns does not keep the screen
    // alive; the result it returns tells the button whether to count down.
    codeBtn->setClickBlock([weak] {
        auto screen = weak.lock();
        return screen && screen->getCode(screen->codeBtn);
    });
    for (const auto& field : {phoneTF, codeTF}) field->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(me()));
    // The filter tells the fields apart by these tags; loadView creates both fields with tag 0.
    phoneTF->setTag(kPhoneFieldTag);
    codeTF->setTag(kCodeFieldTag);
}

void OldLoginVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->navigationBar()->setBackgroundImage(platform::Image::named(""), platform::BarMetrics::Default);
}

// A touch outside the fields ends editing, which hides the keyboard.
void OldLoginVC::touchesBegan(const platform::Touches&, const platform::Event&) { view()->endEditing(true); }

bool OldLoginVC::textFieldShouldChangeCharactersInRange(const std::shared_ptr<platform::TextField>& textField,
                                                        platform::TextRange range, const std::string& replacement) {
    bool accepted = false;
    if (textField->tag() == kPhoneFieldTag) accepted = AccountForm::takesPhoneInsertion(range, replacement);
    if (textField->tag() == kCodeFieldTag) accepted = AccountForm::takesCodeInsertion(range, replacement);
    // An empty replacement is a deletion and is always allowed, even where the field's own rule
    // refuses it.
    const bool allowed = accepted || replacement.empty();

    const std::string after = AccountForm::textAfter(*textField, range, replacement, allowed);
    // The field being edited counts with its text after this edit, the other with its current
    // text, so the buttons already reflect the keystroke that is about to be applied.
    const std::size_t phone = platform::utf16Length(textField == phoneTF ? after : phoneTF->text());
    const std::size_t code = platform::utf16Length(textField == codeTF ? after : codeTF->text());
    AccountForm::lightCodeButton(*codeBtn, phone);
    // Login is lit only with a full phone number and at least a full code: with the phone one
    // digit short, typing that digit lights it once the code field is filled.
    const bool ready = phone == AccountForm::kPhoneLength && code >= AccountForm::kSmsCodeLength;
    loginBtn->setSelected(ready);
    loginBtn->setUserInteractionEnabled(ready);
    return allowed;
}

bool OldLoginVC::getCode(const std::shared_ptr<platform::Button>&) {
    const bool sent = AccountForm::requestCode(me(), phoneTF->text(), kLoginScene, AccountForm::kTextMessage);
    // The keyboard is hidden once the request has been made, whether or not it went out.
    view()->endEditing(true);
    return sent;
}

void OldLoginVC::getSmsCodeOK(const Json* reply, long smsType) {
    // Failure alerts carry kFailureAlertTag and this screen as delegate, so their second button
    // reaches alertViewClickedButtonAtIndex below.
    AccountForm::answerCodeReply(reply, smsType, view(), std::weak_ptr<platform::AlertViewDelegate>(me()),
                                 kFailureAlertTag);
}

void OldLoginVC::meishoudao(const std::shared_ptr<platform::Button>&) {
    auto alert = std::make_shared<platform::AlertView>(
        "提示", "请检查手机号码是否正确，若长时间没有收到短信请拨打客服电话获取验证码",
        std::weak_ptr<platform::AlertViewDelegate>(me()), "确定", std::vector<std::string>{"拨打电话"});
    alert->setTag(kCallAlertTag);
    alert->show();
}

void OldLoginVC::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>&, long buttonIndex) {
    // Either alert's second button calls customer service.
    if (buttonIndex == 1) AccountForm::dial(platform::Settings::current()->servicePhone);
}

void OldLoginVC::loginBtnClick(const std::shared_ptr<platform::Button>&) {
    AccountForm::logIn(me(), phoneTF->text(), codeTF->text(), kSmsCodeLogin);
}

void OldLoginVC::loginBtnPressed(const Json* reply) {
    // The screen closes only when storeLogin accepts the reply; otherwise it stays as it is.
    if (AccountForm::storeLogin(reply)) AccountForm::closeAfterLogin(me());
}
