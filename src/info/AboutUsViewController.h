#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

// The about page, "关于我们" (scene "aboutUS", presented by the side menu in a navigation controller
// of its own): the version, a call to customer service, the app's store page, the guide pictures
// and, behind the bar's "注销", the logout of the courier's account.
class AboutUsViewController : public platform::ViewController, public platform::AlertViewDelegate {
public:
    static constexpr const char* kSceneIdentifier = "aboutUS";
    static constexpr int kCallAlertTag = 1000;
    static constexpr int kLogoutAlertTag = 3000;
    // The scene's introduction, which takes no touches.
    static constexpr int kIntroTag = 123;

    std::string className() const override { return "AboutUsViewController"; }

    void loadView() override;  // the scene, AboutUsViewControllerScene.cpp
    void viewDidLoad() override;

    void leftDrawerButtonPress();
    // The bar's "注销": asks before logging out.
    void rightDrawerButtonPress();
    void phone(const std::shared_ptr<platform::Button>& sender);
    void rating(const std::shared_ptr<platform::Button>& sender);
    void guild(const std::shared_ptr<platform::Button>& sender);
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;

    std::shared_ptr<platform::Label> verLabel;
    // Addresses of the guide's pictures.
    std::vector<std::string> imgArray;

private:
    // Drops the session whatever the network does, then closes the page.
    void logout();
    void ask(const std::string& title, const std::string& message, const std::string& confirm, int tag);
};
