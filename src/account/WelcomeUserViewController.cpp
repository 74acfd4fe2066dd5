/*
 * Runs the first-launch picture guide. viewDidLoad adds a full-screen image view showing page 1, a
 * pan recogniser on the root view and a hidden clear button. Each finished pan moves showNum one
 * page back or forward within 1 to kPages, swaps the picture for the current screen height with a
 * push transition, and shows the button only on the last page. Tapping the button switches to the
 * main window and records the first launch in the user defaults.
 */
#include "account/WelcomeUserViewController.h"

#include <cmath>

#include "app/AppDelegate.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

namespace {

// The pictures switch to the tall set above 499 points, the button moves down from 501: the two
// rules differ, and a screen between them keeps what each says.
constexpr int kTallPictures = 499;
constexpr int kTallButton = 501;

int screenHeight() { return static_cast<int>(std::floor(platform::Device::current()->screenSize().height)); }

}  // namespace

// At 480 points high, page 2 is "guide_02.jpg"; at 568 it is "guide_002.jpg".
std::string WelcomeUserViewController::pictureName(int page, int height) {
    return platform::format(height <= kTallPictures ? "guide_0%d.jpg" : "guide_00%d.jpg", page);
}

void WelcomeUserViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const int h = screenHeight();

    // The image view is a fixed 320 points wide, whatever the screen's width.
    bgImageView = std::make_shared<platform::ImageView>(platform::Rect{0, 0, 320, static_cast<double>(h)});
    bgImageView->setImage(platform::Image::named(pictureName(1, h)));
    bgImageView->setBackgroundColor(platform::Color::white());
    bgImageView->setUserInteractionEnabled(true);
    view()->addSubview(bgImageView);
    showNum = 1;

    auto pan = std::make_shared<platform::PanGestureRecognizer>();
    pan->addTarget(self<WelcomeUserViewController>(), &WelcomeUserViewController::pangesture);
    view()->addGestureRecognizer(pan);

    enterButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
    enterButton->setFrame({90, h < kTallButton ? 180.0 : 215.0, 140, 40});
    enterButton->setBackgroundColor(platform::Color::clear());
    enterButton->setHidden(true);
    enterButton->addTarget(self<WelcomeUserViewController>(), &WelcomeUserViewController::enterButtonTouchDown,
                           platform::ControlEventTouchUpInside);
    view()->addSubview(enterButton);
}

void WelcomeUserViewController::pangesture(const std::shared_ptr<platform::GestureRecognizer>& recognizer) {
    auto pan = std::dynamic_pointer_cast<platform::PanGestureRecognizer>(recognizer);
    // Only a finished pan counts, so one swipe turns at most one page.
    if (!pan || pan->state() != platform::GestureRecognizer::State::Ended) return;

    const double x = pan->translationInView(view().get()).x;
    const char* subtype = nullptr;
    // A rightward drag goes back, and a zero or leftward drag goes forward, so a pan with no
    // horizontal movement counts as a forward swipe.
    if (x > 0) {
        if (showNum >= 2) {
            --showNum;
            subtype = platform::TransitionSubtype::FromLeft;
        }
    } else if (showNum <= kPages - 1) {
        ++showNum;
        subtype = platform::TransitionSubtype::FromRight;
    }
    if (subtype) {
        bgImageView->setImage(platform::Image::named(pictureName(showNum, screenHeight())));
        view()->layer().addAnimation(
            platform::LayerAnimation::transition(platform::TransitionType::Push, subtype, kTransitionDuration),
            kTransitionKey);
    }
    // Runs after every finished pan, even at the first or last page where the page did not change.
    enterButton->setHidden(showNum != kPages);
}

void WelcomeUserViewController::enterButtonTouchDown(const std::shared_ptr<platform::Button>&) {
    AppDelegate::appDelegate()->changeMainWindow();
    platform::UserDefaults::standardUserDefaults()->setBool(true, AppDelegate::kFirstLaunchedKey);
}
