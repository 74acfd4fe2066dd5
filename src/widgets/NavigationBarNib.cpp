// The nib "NavigationBar": a 320 by 64 bar whose 44-point content lies under the status bar.
#include "platform/ui/Nib.h"
#include "widgets/NavigationBar.h"

using platform::Button;
using platform::Color;
using platform::Image;
using platform::ImageView;
using platform::Label;
using platform::Rect;

void NavigationBar::registerNib() {
    // The factory builds the bar in code each time the nib is loaded; it ignores its argument and
    // returns the bar as the nib's only object, which is what loadFirst takes.
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto bar = std::make_shared<NavigationBar>();
        bar->setFrame({0, 0, 320, 64});
        bar->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
        bar->setBackgroundColor(Color::rgb255(255, 102, 0));

        // Content starts 20 points down, the status bar's height, and fills the 44 points below it
        // to reach the bar's 64.
        bar->contentView = std::make_shared<platform::View>(Rect(0, 20, 320, 44));
        bar->contentView->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
        bar->contentView->setBackgroundColor(Color::clear());
        bar->addSubview(bar->contentView);

        bar->arrowIV = std::make_shared<ImageView>(Image::named("map_ico_return"));
        bar->arrowIV->setFrame({12, 12, 20, 20});
        bar->contentView->addSubview(bar->arrowIV);
        // The left button is kept only as a subview and is not an outlet; it covers the first 60
        // points, arrow included, so a tap on the arrow counts as a tap on the button.
        auto leftBtn = std::make_shared<Button>(Rect(0, 0, 60, 44));
        leftBtn->addTarget(bar, &NavigationBar::leftBtnClick, platform::ControlEventTouchUpInside);
        bar->contentView->addSubview(leftBtn);

        bar->titleLabel = std::make_shared<Label>();
        bar->titleLabel->setFrame({60, 0, 200, 44});
        bar->titleLabel->setFont(platform::Font::boldSystemFont(18));
        bar->titleLabel->setTextColor(Color::white());
        bar->titleLabel->setTextAlignment(platform::TextAlignment::Center);
        bar->contentView->addSubview(bar->titleLabel);

        bar->rightBtn = std::make_shared<Button>(Rect(250, 0, 70, 44));
        // A flexible left margin keeps the right button against the right edge as the bar's width
        // grows.
        bar->rightBtn->setAutoresizingMask(platform::AutoresizingFlexibleLeftMargin);
        bar->rightBtn->setTitleColor(Color::white(), platform::ControlStateNormal);
        bar->rightBtn->addTarget(bar, &NavigationBar::rightBtnClick, platform::ControlEventTouchUpInside);
        bar->contentView->addSubview(bar->rightBtn);

        bar->separateLine = std::make_shared<ImageView>(Image::named("line"));
        // The line fills the bar's last half point, 63.5 plus 0.5 making 64.
        bar->separateLine->setFrame({0, 63.5, 320, 0.5});
        bar->separateLine->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
        bar->addSubview(bar->separateLine);
        return {bar};
    });
}
