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

// The SMS-only login screen: the phone number and a text-message code, nothing else. For a code
// that does not come it offers a call to customer service rather than a voice code. A login
// accepted by the server is stored as the session and the screen leaves 0.3 s later.
class OldLoginVC : public platform::ViewController,
                   public platform::TextFieldDelegate,
                   public platform::AlertViewDelegate {
public:
    static constexpr const char* kSceneIdentifier = "OldLoginVC";
    static constexpr int kPhoneFieldTag = 150;
    static constexpr int kCodeFieldTag = 151;
    static constexpr int kFailureAlertTag = 3061;
    static constexpr int kCallAlertTag = 3062;

    std::string className() const override { return "OldLoginVC"; }

    // The storyboard scene: views, outlets and the actions it connects (OldLoginVCScene.cpp).
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;

    // ---- actions
    // The code button's click callback: asks for a text-message code; true when the request went out.
    bool getCode(const std::shared_ptr<platform::Button>& sender);
    void meishoudao(const std::shared_ptr<platform::Button>& sender);
    void loginBtnClick(const std::shared_ptr<platform::Button>& sender);
    bool textFieldShouldChangeCharactersInRange(const std::shared_ptr<platform::TextField>& textField,
                                                platform::TextRange range, const std::string& replacement) override;
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;

    // ---- replies
    void getSmsCodeOK(const platform::Json* reply, long smsType);
    void loginBtnPressed(const platform::Json* reply);

    // ---- outlets
    std::shared_ptr<platform::TextField> phoneTF;
    std::shared_ptr<platform::TextField> codeTF;
    std::shared_ptr<WKCodeButton> codeBtn;
    std::shared_ptr<platform::Button> noSmsBtn;
    std::shared_ptr<platform::Button> loginBtn;
    std::shared_ptr<platform::Button> serveAgreementBtn;

private:
    std::shared_ptr<OldLoginVC> me() { return self<OldLoginVC>(); }
};
