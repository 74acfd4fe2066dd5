#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "api/AppManager.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"

namespace platform {
class Button;
class TextField;
class View;
class ViewController;
}  // namespace platform

class WKCodeButton;

// What the account screens that take a phone number and an SMS code share (the login screen,
// registration and reset, the SMS-only login): the digit rule of their input filters, the code
// button's set-up and look, the answer to a code request with its failure alert, the session a
// login-like reply leaves, and dialling customer service.
class AccountForm {
public:
    static constexpr std::size_t kPhoneLength = 11;
    static constexpr std::size_t kSmsCodeLength = 4;
    static constexpr long kTextMessage = 1;
    static constexpr long kVoiceCall = 2;
    // The countdown position of its ninth tick, when a code that did not come may be asked for again.
    static constexpr std::uint64_t kNoSmsTime = 20;
    static constexpr std::int64_t kCodeSent = 20008;
    static constexpr std::int64_t kLoginOK = 20011;
    static constexpr double kSuccessToastDelay = 1.0;
    // From an accepted login to the screen leaving.
    static constexpr double kCloseDelay = 0.3;
    static constexpr const char* kFailureTitle = "发送验证码失败,您可能需要验证成为我们的服务者";

    // A typed digit, or a pasted run of "1234567890" such as "123" (but not "13").
    static bool isDigitRun(const std::string& replacement);
    // What the phone and code fields take: digits inserted before the 11th (the 4th) position.
    // The limits look at where the insertion goes, not at how long the text gets.
    static bool takesPhoneInsertion(platform::TextRange range, const std::string& replacement) {
        return range.location < kPhoneLength && isDigitRun(replacement);
    }
    static bool takesCodeInsertion(platform::TextRange range, const std::string& replacement) {
        return range.location < kSmsCodeLength && isDigitRun(replacement);
    }
    // The field's text once the edit is made, or as it is when the edit is refused: the buttons
    // follow what the fields will really hold.
    static std::string textAfter(const platform::TextField& field, platform::TextRange range,
                                 const std::string& replacement, bool allowed);
    // The server's "msg" as a user text; "" when the reply has none.
    static std::string messageOf(const platform::Json* reply);

    // Disabled until a phone number is complete, blue when selected; `noSmsBtn` is hidden and shown
    // again on the ninth tick of every countdown.
    static void setUpCodeButton(WKCodeButton& codeBtn, const std::shared_ptr<platform::Button>& noSmsBtn);
    // Selected and enabled exactly when the phone number has 11 characters and no countdown runs.
    static void lightCodeButton(WKCodeButton& codeBtn, std::size_t phoneLength);

    // Asks for a code for `phone`; the answer goes to the screen's getSmsCodeOK while it lives.
    // True when the request went out.
    template <class Screen>
    static bool requestCode(const std::shared_ptr<Screen>& screen, const std::string& phone, long sceneType,
                            long smsType) {
        std::weak_ptr<Screen> weak = screen;
        return AppManager::sharedManager()->getSmsCode(
            phone, sceneType, smsType, [weak, smsType](const platform::HttpError*, const platform::Json* reply) {
                if (auto live = weak.lock()) live->getSmsCodeOK(reply, smsType);
            });
    }
    // Sends a login; the answer goes to the screen's loginBtnPressed while it lives.
    template <class Screen>
    static void logIn(const std::shared_ptr<Screen>& screen, const std::string& phone, const std::string& secret,
                      long loginModel) {
        std::weak_ptr<Screen> weak = screen;
        AppManager::sharedManager()->loginWithUser(phone, secret, loginModel,
                                                   [weak](const platform::HttpError*, const platform::Json* reply) {
                                                       if (auto live = weak.lock()) live->loginBtnPressed(reply);
                                                   });
    }
    // "Get the code by a voice call?", for `delegate` to answer.
    static void showVoiceAlert(std::weak_ptr<platform::AlertViewDelegate> delegate, int tag);

    // The answer to a code request: a null "code" shows nothing; a code sent as a text message
    // shows the server's "msg" on `view` (a voice call shows nothing); anything else, no reply
    // included, the failure alert, whose second button is for `delegate` to dial.
    static void answerCodeReply(const platform::Json* reply, long smsType, const std::shared_ptr<platform::View>& view,
                                std::weak_ptr<platform::AlertViewDelegate> delegate, int failureAlertTag);

    // Hands the reply to the API client's session handler; true when it was a login (20011).
    static bool storeLogin(const platform::Json* reply);
    // Pops the screen 0.3 s after its login was accepted; the pending pop keeps the screen alive.
    static void closeAfterLogin(const std::shared_ptr<platform::ViewController>& screen);

    // Calls a customer-service number (a setting) with only its dialable characters.
    static void dial(const std::string& number);
};
