// The scene "DepositSettlementRecordVC": the title bar's holder, the banner's holder under it, a
// grey strip and a hairline under the banner (the list starts at the hairline's bottom), and the
// label that stands in for an empty list.
#include "platform/foundation/Device.h"
#include "wallet/DepositSettlementRecordVC.h"

void DepositSettlementRecordVC::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(platform::Color::rgb255(238, 238, 238));
    navBarSuperViwe = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, 64});
    qBtnSuperView = std::make_shared<platform::View>(platform::Rect{0, 64, screen.width, 40});
    separateIV = std::make_shared<platform::ImageView>(platform::Rect{0, 104, screen.width, 10});
    separateIV->setBackgroundColor(platform::Color::rgb255(238, 238, 238));
    separateLine = std::make_shared<platform::ImageView>(platform::Image::named("task_img_line"));
    separateLine->setFrame({0, 114, screen.width, 1});
    NoRecord = std::make_shared<platform::Label>(platform::Rect{0, screen.height / 2 - 15, screen.width, 30});
    NoRecord->setText("暂无保证金结算记录");
    NoRecord->setTextAlignment(platform::TextAlignment::Center);
    NoRecord->setTextColor(platform::Color::lightGray());
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{
             navBarSuperViwe, qBtnSuperView, separateIV, separateLine, NoRecord})
        root->addSubview(part);
    setView(root);
}
