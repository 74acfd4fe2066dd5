// The scene "DayInComeDetailVC": the holder of the title bar across the top and the label that
// stands in for an empty list.
#include "platform/foundation/Device.h"
#include "wallet/DayInComeDetailVC.h"

void DayInComeDetailVC::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
    NavBarSuperView = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, 64});
    root->addSubview(NavBarSuperView);
    NoDetail = std::make_shared<platform::Label>(platform::Rect{0, screen.height / 2 - 15, screen.width, 30});
    NoDetail->setText("当天暂无订单明细");
    NoDetail->setTextAlignment(platform::TextAlignment::Center);
    NoDetail->setTextColor(platform::Color::lightGray());
    root->addSubview(NoDetail);
    setView(root);
}
