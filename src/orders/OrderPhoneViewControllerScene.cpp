// The scene of the customers' numbers: five white rows under the bar, hidden until a number
// fills them, each with the number at its left and a call button wired to call: at its right.
#include "orders/OrderPhoneViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Color;
using platform::Rect;

namespace {

// Rows begin 74 points down, which is 10 below a 64-point bar area.
constexpr double kTop = 64 + 10;
constexpr double kRowHeight = 50;
// Each row starts 51 points below the previous one, leaving a 1-point gap in which the grey
// background shows; row 4 spans y 278 to 328.
constexpr double kRowStep = kRowHeight + 1;

}  // namespace

void OrderPhoneViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    const double w = screen.width;
    auto root = std::make_shared<platform::View>(Rect{0, 0, w, screen.height});
    root->setBackgroundColor(Color::rgb255(238, 238, 238));
    for (int i = 0; i < kRows; ++i) {
        auto row = std::make_shared<platform::View>(Rect{0, kTop + kRowStep * i, w, kRowHeight});
        row->setTag(kRowTag + i);
        row->setBackgroundColor(Color::white());
        // Hidden until viewDidLoad finds an item for this row.
        row->setHidden(true);
        auto icon = std::make_shared<platform::ImageView>(Rect{12, 15, 20, 20});
        icon->setImage(platform::Image::named("details_img_customer"));
        icon->setContentMode(platform::ContentMode::ScaleAspectFit);
        row->addSubview(icon);
        // The label fills the width between the icon area ending at 42 and the last 90 points,
        // which is 188 points on a 320-point screen.
        auto number = std::make_shared<platform::Label>(Rect{42, 0, w - 42 - 90, kRowHeight});
        number->setTag(kPhoneTag + i);
        number->setFont(platform::Font::systemFont(16));
        number->setTextColor(Color::rgb255(51, 51, 51));
        row->addSubview(number);
        auto call = platform::Button::buttonWithType(platform::ButtonType::Custom);
        // call subtracts kCallTag from this tag to find the row's item.
        call->setTag(kCallTag + i);
        // Sits 12 points from the right edge: x is 238 on a 320-point screen.
        call->setFrame({w - 12 - 70, 10, 70, 30});
        call->setTitle("拨打", platform::ControlStateNormal);
        call->setTitleColor(Color::white(), platform::ControlStateNormal);
        call->titleLabel()->setFont(platform::Font::systemFont(14));
        call->setBackgroundColor(Color::systemTint());
        call->layer().setCornerRadius(4);
        call->addTarget(self<OrderPhoneViewController>(), &OrderPhoneViewController::call,
                        platform::ControlEventTouchUpInside);
        row->addSubview(call);
        root->addSubview(row);
    }
    // viewDidLoad looks up the rows and labels by their tags under this root.
    setView(root);
}
