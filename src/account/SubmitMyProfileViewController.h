#pragma once
#include <any>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
}  // namespace platform

// The first-login form, "填写资料": the courier's name (the phone number stands prefilled from the
// user record). Once the platform has the name (code 20027) the form gives way to the waiting
// screen; until then it has no way back.
class SubmitMyProfileViewController : public platform::ViewController, public platform::TextFieldDelegate {
public:
    static constexpr const char* kWaitSegue = "goWait";
    static constexpr std::size_t kNameLimit = 9;
    static constexpr std::size_t kPhoneLimit = 11;

    std::string className() const override { return "SubmitMyProfileViewController"; }

    // The storyboard scene: views, outlets and the actions it connects (SubmitMyProfileViewControllerScene.cpp).
    void loadView() override;
    void viewDidLoad() override;

    // ---- actions
    bool textFieldShouldChangeCharactersInRange(const std::shared_ptr<platform::TextField>& textField,
                                                platform::TextRange range, const std::string& replacement) override;
    void closeKeyboard(const std::shared_ptr<platform::Control>& sender);
    void submit(const std::shared_ptr<platform::Button>& sender);
    void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;

    // ---- replies
    void submitMyInfoOK(const platform::Json* reply);

    // ---- outlets
    std::shared_ptr<platform::TextField> name;
    std::shared_ptr<platform::TextField> phone;
    std::shared_ptr<platform::Button> okBtn;

private:
    std::shared_ptr<SubmitMyProfileViewController> me() { return self<SubmitMyProfileViewController>(); }
};
