// The scene of the message and help lists: a grey full-screen view with the label shown when the
// list is empty (tag 119), hidden until a reply says so. The screen adds the list in viewDidLoad.
#include "info/InfoListViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Label.h"

void InfoListViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(platform::Color::rgb255(238, 238, 238));

    auto empty = std::make_shared<platform::Label>(platform::Rect{0, screen.height / 2 - 15, screen.width, 30});
    empty->setTag(kEmptyLabelTag);
    empty->setText(emptyText_);
    empty->setTextAlignment(platform::TextAlignment::Center);
    empty->setTextColor(platform::Color::lightGray());
    empty->setHidden(true);
    root->addSubview(empty);
    setView(root);
}
