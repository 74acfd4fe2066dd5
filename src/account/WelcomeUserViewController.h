#pragma once
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class GestureRecognizer;
class ImageView;
}  // namespace platform

// The three-page picture guide of the first launch, made in code. Swipes move between the pages;
// an invisible button on the third page leads to the main window and marks the guide as seen.
class WelcomeUserViewController : public platform::ViewController {
public:
    static constexpr const char* kTransitionKey = "move in";
    static constexpr double kTransitionDuration = 0.2;
    static constexpr int kPages = 3;

    std::string className() const override { return "WelcomeUserViewController"; }
    void viewDidLoad() override;

    void pangesture(const std::shared_ptr<platform::GestureRecognizer>& recognizer);
    void enterButtonTouchDown(const std::shared_ptr<platform::Button>& sender);

    // The picture of page `page` on a screen `height` points high (cut to a whole number).
    static std::string pictureName(int page, int height);

    std::shared_ptr<platform::ImageView> bgImageView;
    // The page shown, 1 to 3.
    int showNum = 0;
    std::shared_ptr<platform::Button> enterButton;
};
