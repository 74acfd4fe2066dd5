// The nib "MapAddressView": the bubble picture with the place's name over its address on the left
// and the navigate button on the right.
#include "map/MapAddressView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"

using platform::Color;
using platform::Rect;

namespace {

// The bar's size in points; the labels' widths and the button's frame are all derived from these
// three values, so changing one moves the others.
constexpr double kWidth = 300;
constexpr double kHeight = 44;
constexpr double kButtonWidth = 56;

}  // namespace

void MapAddressView::registerNib() {
    // The loader ignores its argument and builds a fresh bar on every call, returning it as the
    // nib's only top-level view.
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto bar = std::make_shared<MapAddressView>();
        bar->setFrame({0, 0, kWidth, kHeight});
        // The button inside the picture must take touches.
        bar->setUserInteractionEnabled(true);

        // The width is 300 − 56 − 24 = 220, so the text ends at x 230, eight points short of the
        // button at 238.
        auto name = std::make_shared<platform::Label>(Rect{10, 4, kWidth - kButtonWidth - 24, 18});
        name->setFont(platform::Font::boldSystemFont(14));
        name->setTextColor(Color::rgb255(51, 51, 51));
        bar->addSubview(name);
        bar->storeLabel = name;

        auto address = std::make_shared<platform::Label>(Rect{10, 22, kWidth - kButtonWidth - 24, 18});
        address->setFont(platform::Font::systemFont(12));
        address->setTextColor(Color::rgb255(128, 128, 128));
        bar->addSubview(address);
        bar->addressLabel = address;

        auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
        // Placed at x 300 − 56 − 6 = 238, inset six points top and bottom, so it is 44 − 12 = 32
        // tall.
        button->setFrame({kWidth - kButtonWidth - 6, 6, kButtonWidth, kHeight - 12});
        button->setTitle("导航", platform::ControlStateNormal);
        button->setTitleColor(Color::white(), platform::ControlStateNormal);
        button->setBackgroundImage(platform::Image::named("login_btn_login_blue"), platform::ControlStateNormal);
        // A disabled button shows the grey picture, so whoever disables btn gets that look with no
        // further work.
        button->setBackgroundImage(platform::Image::named("task_btn_grey"), platform::ControlStateDisabled);
        button->titleLabel()->setFont(platform::Font::systemFont(14));
        button->layer().setCornerRadius(4);
        button->setClipsToBounds(true);
        // A touch that ends inside the button calls navClick on this bar.
        button->addTarget(bar, &MapAddressView::navClick, platform::ControlEventTouchUpInside);
        bar->addSubview(button);
        bar->btn = button;
        return {bar};
    });
}
