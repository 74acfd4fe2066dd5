#pragma once
#include <memory>
#include <string>

#include "account/TempData.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

class WKCodeButton;

// The courier's login screen (scene "loginPage"): the phone number with an SMS code (mode 0) or a
// password (mode 1), one tab each, each tab keeping its own form. A code can be asked for as a
// text message or, nine seconds after the code button's tap, as a voice call. A login accepted by
// the server is stored as the session and the screen leaves 0.3 s later.
class LoginViewController : public platform::ViewController,
                            public platform::TextFieldDelegate,
                            public platform::AlertViewDelegate {
public:
    static constexpr const char* kSceneIdentifier = "loginPage";
    static constexpr int kPhoneBtnTag = 160;
    static constexpr int kPasswdBtnTag = 161;
    static constexpr int kPhoneFieldTag = 150;
    static constexpr int kCodeFieldTag = 151;
    static constexpr int kFailureAlertTag = 3021;
    static constexpr int kVoiceAlertTag = 3022;

    std::string className() const override { return "LoginViewController"; }

    // The storyboard scene: views, tags, outlets and the actions it connects (LoginViewControllerScene.cpp).
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;

    // ---- actions
    void rightDrawerBtnClick();
    void setNewPassword();
    void changeLoginModel(const std::shared_ptr<platform::Button>& sender);
    void loginBtnClick(const std::shared_ptr<platform::Button>& sender);
    // The code button's click callback: asks for a text-message code; true when the request went out.
    bool getCode(const std::shared_ptr<platform::Button>& sender);
    void meishoudao(const std::shared_ptr<platform::Button>& sender);
    bool textFieldShouldChangeCharactersInRange(const std::shared_ptr<platform::TextField>& textField,
                                                platform::TextRange range, const std::string& replacement) override;
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;

    // ---- replies
    void getSmsCodeOK(const platform::Json* reply, long smsType);
    void loginBtnPressed(const platform::Json* reply);

    // ---- mode: 0 SMS code, 1 password
    unsigned long lm() const { return lm_; }
    void setLm(unsigned long mode);

    // ---- outlets
    std::shared_ptr<platform::Button> phoneBtn;
    std::shared_ptr<platform::Button> passwdBtn;
    std::shared_ptr<platform::TextField> phoneTextField;
    std::shared_ptr<platform::TextField> codeTextField;
    std::shared_ptr<WKCodeButton> codeBtn;
    std::shared_ptr<platform::Button> noSmsBtn;
    std::shared_ptr<platform::Button> loginBtn;
    std::shared_ptr<platform::Button> forgetPasswdBtn;
    std::shared_ptr<platform::Label> hintLbale;
    std::shared_ptr<platform::ImageView> IV;
    std::shared_ptr<platform::LayoutConstraint> blueLineX;
    std::shared_ptr<platform::LayoutConstraint> blueLineWidth;

    // ---- saved forms
    TempData phoneLoginTD{0};
    TempData passwdLoginTD{1};
    bool phoneLoginModelNoSmsBtnHidden = false;

private:
    void saveForm(TempData& form) const;
    void restoreForm(const TempData& form);
    // Lights the code and login buttons from the lengths the two fields will hold.
    void updateButtons(std::size_t phoneLength, std::size_t codeLength);
    bool requestSmsCode(long smsType);
    std::shared_ptr<LoginViewController> me() { return self<LoginViewController>(); }

    unsigned long lm_ = 0;
};
