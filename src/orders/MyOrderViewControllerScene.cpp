// The scene "myOrder": a grey full-screen view with the label shown when there are no orders
// (tag 119), hidden until a page says so. The screen adds the list in viewDidLoad.
#include "orders/MyOrderViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Label.h"

void MyOrderViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(platform::Color::rgb255(238, 238, 238));

    auto empty = std::make_shared<platform::Label>(platform::Rect{0, screen.height / 2 - 15, screen.width, 30});
    empty->setTag(kEmptyLabelTag);
    empty->setText("暂无订单");
    empty->setTextAlignment(platform::TextAlignment::Center);
    empty->setTextColor(platform::Color::lightGray());
    empty->setHidden(true);
    root->addSubview(empty);
    setView(root);
}
