/*
 * Loads the title bar from its nib and forwards its controls' taps to the callbacks a screen has
 * set; an unset callback makes its tap do nothing.
 */
#include "widgets/NavigationBar.h"

#include "platform/ui/Nib.h"

std::shared_ptr<NavigationBar> NavigationBar::viewFromNIB() {
    // The nib is registered on first use, so viewFromNIB needs no separate setup call.
    if (!platform::Nib::exists(kNibName)) registerNib();
    auto bar = platform::Nib::loadFirst<NavigationBar>(kNibName);
    if (!bar) return nullptr;
    bar->setBackgroundColor(platform::Color::clear());
    bar->separateLine->setHidden(true);
    return bar;
}

void NavigationBar::setWkTitle(const std::string& title) { titleLabel->setText(title); }

void NavigationBar::setWkRightStr(const std::string& text) { rightBtn->setTitle(text, platform::ControlStateNormal); }

void NavigationBar::setIsRightBtnHidde(bool hidden) { rightBtn->setHidden(hidden); }

void NavigationBar::leftBtnClick(const std::shared_ptr<platform::Button>&) {
    if (leftClick_) leftClick_();
}

void NavigationBar::rightBtnClick(const std::shared_ptr<platform::Button>&) {
    if (rightClick_) rightClick_();
}
