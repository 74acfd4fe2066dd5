/*
 * Holds, as stateless static helpers, the steps the phone-and-code account screens share. A
 * screen's input filter asks takesPhoneInsertion or takesCodeInsertion, works out with textAfter
 * what the field will hold, and relights the code button from that length. The code button is set
 * up once with its no-SMS callback. A code reply goes through answerCodeReply, and a login reply
 * through storeLogin and then closeAfterLogin. Callbacks hold buttons and screens weakly, except
 * the delayed pop, which keeps its screen until it runs.
 */
#include "account/AccountForm.h"

#include "account/SpecialBlock.h"
#include "account/WKCodeButton.h"
#include "api/AppManager.h"
#include "orders/LinkRules.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextField.h"
#include "widgets/MessageHUD.h"

using platform::Json;

bool AccountForm::isDigitRun(const std::string& replacement) {
    // The replacement must be a substring of "1234567890", so "345" passes and "35" does not; an
    // empty replacement gives false.
    return !replacement.empty() && platform::rangeOfString("1234567890", replacement).found();
}

std::string AccountForm::textAfter(const platform::TextField& field, platform::TextRange range,
                                   const std::string& replacement, bool allowed) {
    return allowed ? platform::TextEditing::replace(field.text(), range, replacement) : field.text();
}

std::string AccountForm::messageOf(const Json* reply) {
    const Json* msg = platform::lookup(reply, "msg");
    // An absent or null "msg" gives "" rather than a description of the null value.
    return platform::isAbsentOrNull(msg) ? std::string() : platform::description(msg);
}

void AccountForm::setUpCodeButton(WKCodeButton& codeBtn, const std::shared_ptr<platform::Button>& noSmsBtn) {
    noSmsBtn->setHidden(true);
    codeBtn.setEnabled(false);
    codeBtn.setBackgroundImage(platform::Image::named("login_btn_login_blue"), platform::ControlStateSelected);
    // Offered on every countdown's ninth tick, whatever the screen shows by then.
    std::weak_ptr<platform::Button> weak = noSmsBtn;
    // The no-SMS button is held weakly so that the block stored on the code button does not keep
    // it alive; once it is gone, the tick does nothing.
    codeBtn.specialOperationArray.push_back(std::make_shared<SpecialBlock>(kNoSmsTime, [weak] {
        if (auto button = weak.lock()) button->setHidden(false);
    }));
}

void AccountForm::lightCodeButton(WKCodeButton& codeBtn, std::size_t phoneLength) {
    const bool ready = phoneLength == kPhoneLength && !codeBtn.isCounting();
    codeBtn.setSelected(ready);
    codeBtn.setEnabled(ready);
}

void AccountForm::answerCodeReply(const Json* reply, long smsType, const std::shared_ptr<platform::View>& view,
                                  std::weak_ptr<platform::AlertViewDelegate> delegate, int failureAlertTag) {
    const Json* code = platform::lookup(reply, "code");
    // Only a null "code" stops here; its value then decides between the toast and the alert.
    if (platform::isNull(code)) return;
    if (platform::integerValue(code) == kCodeSent) {
        // A voice-call code that was sent returns without a toast.
        if (smsType == kTextMessage) MessageHUD::showSuccess(messageOf(reply), view, kSuccessToastDelay);
        return;
    }
    // The delegate is passed weakly, so the alert does not keep its screen alive; the tag lets
    // that delegate tell this alert from the voice alert.
    auto alert = std::make_shared<platform::AlertView>(kFailureTitle, messageOf(reply), std::move(delegate), "确定",
                                                       std::vector<std::string>{"联系客服"});
    alert->setTag(failureAlertTag);
    alert->show();
}

void AccountForm::showVoiceAlert(std::weak_ptr<platform::AlertViewDelegate> delegate, int tag) {
    auto alert = std::make_shared<platform::AlertView>("请确认是否获取语音验证", "", std::move(delegate), "取消",
                                                       std::vector<std::string>{"确认"});
    alert->setTag(tag);
    alert->show();
}

bool AccountForm::storeLogin(const Json* reply) {
    // Every reply reaches the session handler, login or not; a missing reply goes as an empty
    // Json, and the result below is computed whether or not a manager exists.
    if (auto manager = AppManager::sharedManager()) manager->login(reply ? *reply : Json());
    return platform::integerValue(platform::lookup(reply, "code")) == kLoginOK;
}

void AccountForm::closeAfterLogin(const std::shared_ptr<platform::ViewController>& screen) {
    // The closure owns the screen, so the pop still runs if nothing else holds the screen by then;
    // a screen with no navigation controller at that point is left as it is.
    platform::mainLoop().postAfter(kCloseDelay, [screen] {
        if (auto nav = screen->navigationController()) nav->popViewControllerAnimated(true);
    });
}

void AccountForm::dial(const std::string& number) {
    // When no URL can be made from the number, no call is placed.
    if (auto url = LinkRules::telURL(number)) platform::Application::sharedApplication()->openURL(*url);
}
