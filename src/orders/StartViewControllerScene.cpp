// The scene "Stylers": a full-screen view with the empty-list label (tag 123) and the refresh
// button in the bottom right corner, wired to renew:. The screen adds the banner and the list in
// viewDidLoad.
#include "orders/StartViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void StartViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(platform::Color::rgb255(230, 230, 230));

    auto empty = std::make_shared<platform::Label>(platform::Rect{0, screen.height / 2 - 15, screen.width, 30});
    empty->setTag(kEmptyLabelTag);
    empty->setText("附近暂无订单");
    empty->setTextAlignment(platform::TextAlignment::Center);
    empty->setTextColor(platform::Color::lightGray());
    empty->setHidden(true);
    root->addSubview(empty);

    auto refresh = platform::Button::buttonWithType(platform::ButtonType::Custom);
    refresh->setFrame({screen.width - 64, screen.height - 64, 54, 54});
    refresh->setImage(platform::Image::named("task_btn_renovate.png"), platform::ControlStateNormal);
    refresh->addTarget(me(), &StartViewController::renew, platform::ControlEventTouchUpInside);
    root->addSubview(refresh);
    reBtn = refresh;
    setView(root);
}
