// The scene of the sign-in screen: the last login's date line and the count of sign-ins above the
// calendar (which the screen adds itself), and the sign-in button wired to sign:.
#include "account/SignViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kMargin = 20;
const Color kTextColor = Color::rgb255(57, 59, 64);
const Color kBlue = Color::rgb255(136, 182, 219);

std::shared_ptr<platform::Label> makeLabel(Rect frame, double size, Color color) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

}  // namespace

void SignViewController::loadView() {
    // The root takes the device's full screen size, and every frame below is a fixed offset from
    // its edges.
    const auto screen = platform::Device::current()->screenSize();
    const double w = screen.width;
    auto root = std::make_shared<platform::View>(Rect{0, 0, w, screen.height});
    root->setBackgroundColor(Color::rgb255(242, 242, 242));

    auto date = makeLabel({kMargin, 80, w - 2 * kMargin, 22}, 16, kTextColor);
    // Tags 100 and 101 let viewDidLoad find these labels; the scene keeps no other reference to
    // them.
    date->setTag(kDateTag);
    root->addSubview(date);

    root->addSubview([&] {
        auto caption = makeLabel({kMargin, 108, 70, 22}, 14, Color::whiteLevel(0.6));
        caption->setText("累计签到");
        return caption;
    }());
    // Starts where the 70-point caption ends, so the count reads right after "累计签到".
    auto days = makeLabel({kMargin + 70, 108, 60, 22}, 14, kTextColor);
    days->setTag(kDaysTag);
    root->addSubview(days);

    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setTag(kSignButtonTag);
    // Right-aligned 20 points from the edge. Its bottom at 134 stays above kCalendarTop (140),
    // where the screen adds the calendar.
    button->setFrame({w - kMargin - 90, 102, 90, 32});
    button->setTitle("签到", platform::ControlStateNormal);
    button->setTitleColor(Color::white(), platform::ControlStateNormal);
    button->titleLabel()->setFont(platform::Font::systemFont(15));
    button->setBackgroundColor(kBlue);
    button->layer().setCornerRadius(4);
    // Touch-up-inside calls sign on this screen, which sends the request; the button stays enabled
    // while a request is out.
    button->addTarget(self<SignViewController>(), &SignViewController::sign, platform::ControlEventTouchUpInside);
    root->addSubview(button);
    setView(root);
}
