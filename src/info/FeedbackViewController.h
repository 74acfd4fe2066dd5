#pragma once
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
}

// Feedback, "用户反馈" (scene "feedbackPage", presented by the side menu in a navigation controller
// of its own): one line of text sent to the platform by the send button or the return key. An
// empty line is refused; the server's answer shows as a toast, and the line empties once the
// server has taken it (status 1).
class FeedbackViewController : public platform::ViewController, public platform::TextFieldDelegate {
public:
    static constexpr const char* kSceneIdentifier = "feedbackPage";
    static constexpr const char* kEmptyText = "内容不能为空";
    static constexpr double kToastDelay = 1.0;

    std::string className() const override { return "FeedbackViewController"; }

    void loadView() override;  // the scene, FeedbackViewControllerScene.cpp
    void viewDidLoad() override;
    void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;
    bool textFieldShouldReturn(const std::shared_ptr<platform::TextField>& textField) override;

    void leftDrawerButtonPress();
    void submitFeedback(const std::shared_ptr<platform::Button>& sender);
    void submitFeedBackOK(const platform::Json* reply);

    std::shared_ptr<platform::TextField> content;
    std::shared_ptr<platform::Button> submitBtn;

private:
    void send();
};
