/*
 * One screen both registers and resets a password, chosen by style_: the title, the scene number
 * for code requests and the server call all follow from it. The input filter lights the code and
 * submit buttons as the fields fill. The no-SMS link offers a voice code, and a failed request
 * offers a call to customer service. An accepted reply is stored as the session and the navigation
 * stack returns to its root.
 */
#include "account/RegisterVC.h"

#include "account/AccountForm.h"
#include "account/WKCodeButton.h"
#include "api/AppManager.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

using platform::Json;

namespace {

// style_ equal to this value means a password reset; any other value means registration.
constexpr unsigned long kResetStyle = 1;
constexpr long kRegisterScene = 2;
constexpr long kResetScene = 3;
constexpr std::size_t kPasswordFieldLimit = 12;
constexpr std::size_t kPasswordMinLength = 6;
// Twelve characters can be typed, but only up to eleven light the button.
constexpr std::size_t kPasswordMaxLength = 11;

}  // namespace

void RegisterVC::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(style_ == kResetStyle ? "重置密码" : "立即注册");
    for (const auto& field : {phoneTF, codeTF, passwdTF, passwdAgainTF})
        field->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(me()));

    AccountForm::setUpCodeButton(*codeBtn, noSmsBtn);
    // Offline the request does not go out, and then no countdown starts.
    std::weak_ptr<RegisterVC> weak = me();
    codeBtn->setClickBlock([weak] {
        auto screen = weak.lock();
        return screen && screen->getCode(screen->codeBtn);
    });

    navigationItem().setHidesBackButton(true);
    if (auto nav = navigationController()) nav->navigationBar()->setTintColor(platform::Color::black());
    navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Image::named("map_ico_return"), platform::BarButtonItemStyle::Plain, me(),
        &RegisterVC::leftDrawerButtonPress));

    // The submit and no-SMS buttons are connected here instead of in the scene.
    loginBtn->addTarget(me(), &RegisterVC::login, platform::ControlEventTouchUpInside);
    noSmsBtn->addTarget(me(), &RegisterVC::meishoudao, platform::ControlEventTouchUpInside);
}

void RegisterVC::touchesBegan(const platform::Touches&, const platform::Event&) { view()->endEditing(true); }

void RegisterVC::leftDrawerButtonPress() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Code requests are sent with scene 3 for a reset and scene 2 for registration.
long RegisterVC::sceneType() const { return style_ == kResetStyle ? kResetScene : kRegisterScene; }

// ---- input filter -----------------------------------------------------------------------------

bool RegisterVC::textFieldShouldChangeCharactersInRange(const std::shared_ptr<platform::TextField>& textField,
                                                        platform::TextRange range, const std::string& replacement) {
    const bool deletion = replacement.empty();
    bool accepted = false;
    switch (textField->tag()) {
        case kPhoneFieldTag:
            accepted = AccountForm::takesPhoneInsertion(range, replacement);
            break;
        case kCodeFieldTag:
            accepted = AccountForm::takesCodeInsertion(range, replacement);
            break;
        case kPasswdFieldTag:
        case kPasswdAgainFieldTag:
            // The length is judged before the edit, so with 11 characters in the field one more
            // can still be typed.
            accepted = platform::utf16Length(textField->text()) < kPasswordFieldLimit;
            break;
        default:
            break;
    }
    const bool allowed = accepted || deletion;

    const std::string after = AccountForm::textAfter(*textField, range, replacement, allowed);
    // Counts the field being edited with the text it would have after this edit, and every other
    // field with its current text.
    auto lengthOf = [&](const std::shared_ptr<platform::TextField>& field) {
        return platform::utf16Length(field == textField ? after : field->text());
    };
    const std::size_t phone = lengthOf(phoneTF);
    const std::size_t password = lengthOf(passwdTF);
    const std::size_t again = lengthOf(passwdAgainTF);
    AccountForm::lightCodeButton(*codeBtn, phone);
    // Equal lengths are enough here; the texts are compared when the form is sent.
    const bool ready = phone == AccountForm::kPhoneLength && lengthOf(codeTF) >= AccountForm::kSmsCodeLength &&
                       again >= kPasswordMinLength && again <= kPasswordMaxLength && password == again;
    loginBtn->setSelected(ready);
    loginBtn->setUserInteractionEnabled(ready);
    return allowed;
}

// ---- SMS codes --------------------------------------------------------------------------------

bool RegisterVC::getCode(const std::shared_ptr<platform::Button>& sender) {
    // A null sender comes from the voice alert and asks for a voice call; the code button passes
    // itself and gets a text message.
    return AccountForm::requestCode(me(), phoneTF->text(), sceneType(),
                                    sender ? AccountForm::kTextMessage : AccountForm::kVoiceCall);
}

void RegisterVC::getSmsCodeOK(const Json* reply, long smsType) {
    AccountForm::answerCodeReply(reply, smsType, view(), std::weak_ptr<platform::AlertViewDelegate>(me()),
                                 kFailureAlertTag);
}

void RegisterVC::meishoudao(const std::shared_ptr<platform::Button>&) {
    // Its second button comes back to alertViewClickedButtonAtIndex as a request for a voice code.
    AccountForm::showVoiceAlert(std::weak_ptr<platform::AlertViewDelegate>(me()), kVoiceAlertTag);
}

void RegisterVC::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) {
    // Button 0 cancels either alert.
    if (buttonIndex != 1) return;
    if (alert->tag() == kFailureAlertTag) {
        AccountForm::dial(platform::Settings::current()->servicePhone);
    } else if (alert->tag() == kVoiceAlertTag) {
        getCode(nullptr);
    }
}

// ---- submit -----------------------------------------------------------------------------------

void RegisterVC::login(const std::shared_ptr<platform::Button>&) {
    // Mismatched passwords are caught here, before any request; the alert has no delegate, so its
    // button only closes it.
    if (passwdTF->text() != passwdAgainTF->text()) {
        auto alert = std::make_shared<platform::AlertView>("重要提示", "您输入的密码不一致，请重新输入",
                                                           std::weak_ptr<platform::AlertViewDelegate>(), "确定",
                                                           std::vector<std::string>{});
        alert->setTag(kMismatchAlertTag);
        alert->show();
        return;
    }
    // The reply is held on to the screen: an accepted one has made the account on the server, and
    // its session is stored even when the courier has left the form meanwhile.
    auto done = [screen = me()](const platform::HttpError*, const Json* reply) { screen->sucseccful(reply); };
    auto manager = AppManager::sharedManager();
    // The same phone, code and password go to the reset or to the registration call, following
    // style_.
    if (style_ == kResetStyle) {
        manager->resetPasswordWithUser(phoneTF->text(), codeTF->text(), passwdTF->text(), done);
    } else {
        manager->registerWithPhone(phoneTF->text(), codeTF->text(), passwdTF->text(), done);
    }
}

void RegisterVC::sucseccful(const Json* reply) {
    // When storeLogin refuses the reply, the screen stays on the form.
    if (!AccountForm::storeLogin(reply)) return;
    // Past the login screen, back to the hall, which routes by the new session.
    std::weak_ptr<RegisterVC> weak = me();
    // The pop waits AccountForm::kCloseDelay and holds the screen weakly, so a screen that has
    // gone by then pops nothing.
    platform::mainLoop().postAfter(AccountForm::kCloseDelay, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto nav = screen->navigationController()) nav->popToRootViewControllerAnimated(true);
    });
}
