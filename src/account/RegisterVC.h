#pragma once
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
}  // namespace platform

class WKCodeButton;

// Registration (style 0, "立即注册") and password reset (style 1, "重置密码"), one screen: the
// phone number, an SMS code (a voice call nine seconds after the code button's tap) and the
// password typed twice. Both end like a login: an accepted reply is stored as the session and the
// whole stack returns to the order hall 0.3 s later, which routes by the new session.
class RegisterVC : public platform::ViewController,
                   public platform::TextFieldDelegate,
                   public platform::AlertViewDelegate {
public:
    static constexpr int kPhoneFieldTag = 150;
    static constexpr int kCodeFieldTag = 151;
    static constexpr int kPasswdFieldTag = 152;
    static constexpr int kPasswdAgainFieldTag = 153;
    static constexpr int kFailureAlertTag = 3031;
    static constexpr int kVoiceAlertTag = 3032;
    static constexpr int kMismatchAlertTag = 3033;

    std::string className() const override { return "RegisterVC"; }

    // 0 registers a new courier, 1 resets a password; set before the screen loads.
    void setStyle(unsigned long style) { style_ = style; }
    unsigned long style() const { return style_; }

    // The storyboard scene: views, tags, outlets and the terms button's segue (RegisterVCScene.cpp).
    void loadView() override;
    void viewDidLoad() override;
    void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;

    // ---- actions
    void leftDrawerButtonPress();
    // Asks for a code: a text message for a button, a voice call for none. True when it went out.
    bool getCode(const std::shared_ptr<platform::Button>& sender);
    void meishoudao(const std::shared_ptr<platform::Button>& sender);
    void login(const std::shared_ptr<platform::Button>& sender);
    bool textFieldShouldChangeCharactersInRange(const std::shared_ptr<platform::TextField>& textField,
                                                platform::TextRange range, const std::string& replacement) override;
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;

    // ---- replies
    void getSmsCodeOK(const platform::Json* reply, long smsType);
    void sucseccful(const platform::Json* reply);

    // ---- outlets
    std::shared_ptr<platform::TextField> phoneTF;
    std::shared_ptr<platform::TextField> codeTF;
    std::shared_ptr<platform::TextField> passwdTF;
    std::shared_ptr<platform::TextField> passwdAgainTF;
    std::shared_ptr<WKCodeButton> codeBtn;
    std::shared_ptr<platform::Button> noSmsBtn;
    std::shared_ptr<platform::Button> loginBtn;
    std::shared_ptr<platform::Button> serveProtocolBtn;

private:
    long sceneType() const;
    std::shared_ptr<RegisterVC> me() { return self<RegisterVC>(); }

    unsigned long style_ = 0;
};
