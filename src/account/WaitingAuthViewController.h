#pragma once
#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
}  // namespace platform

// "等待认证": shown while the platform's staff have not approved the courier. It offers a call to
// customer service and a fresh login, which ends the session and goes back to the order hall
// (which then asks for a login).
class WaitingAuthViewController : public platform::ViewController, public platform::AlertViewDelegate {
public:
    static constexpr int kCallAlertTag = 1000;
    static constexpr int kReloginAlertTag = 1001;

    WaitingAuthViewController();
    std::string className() const override { return "WaitingAuthViewController"; }

    // The storyboard scene: the notice and the call button (WaitingAuthViewControllerScene.cpp).
    void loadView() override;
    void viewDidLoad() override;

    // ---- actions
    void callServer(const std::shared_ptr<platform::Button>& sender);
    void rightDrawerButtonPress();
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;

    // Set to "1" by the profile form's segue; nothing reads it.
    const std::string& noReject() const { return noReject_; }

    // ---- outlets
    std::shared_ptr<platform::Button> callBtn;

private:
    void relogin();
    void showAlert(int tag, const std::string& title, const std::string& message, const std::string& action);
    std::shared_ptr<WaitingAuthViewController> me() { return self<WaitingAuthViewController>(); }

    std::string noReject_;
};
