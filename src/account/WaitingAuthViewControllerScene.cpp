// The scene "WaitingAuthViewController": a notice that the profile is being checked and the button
// that calls customer service, connected here.
#include "account/AccountSceneKit.h"
#include "account/WaitingAuthViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using Kit = AccountSceneKit;

// Builds the page in code: a group panel holding the centred icon, the heading and a notice that
// wraps over as many lines as it needs, with the call button below the panel wired to callServer.
void WaitingAuthViewController::loadView() {
    auto root = Kit::makePage();
    auto panel = Kit::makeGroup();
    root->addSubview(panel);

    auto icon = std::make_shared<platform::ImageView>(platform::Image::named("waiting_1"));
    icon->setContentMode(platform::ContentMode::Center);
    panel->addSubview(icon);
    auto heading = std::make_shared<platform::Label>();
    heading->setText("资料审核中");
    heading->setFont(platform::Font::boldSystemFont(18));
    heading->setTextColor(Kit::textColor());
    heading->setTextAlignment(platform::TextAlignment::Center);
    panel->addSubview(heading);
    auto notice = Kit::makeHint("您的资料已提交，平台的工作人员会尽快完成审核。审核通过后，重新登录即可开始接单。",
                                platform::TextAlignment::Center);
    notice->setNumberOfLines(0);
    panel->addSubview(notice);

    callBtn = Kit::makeSubmitButton("联系客服");
    callBtn->setSelected(true);
    callBtn->setUserInteractionEnabled(true);
    root->addSubview(callBtn);
    callBtn->addTarget(me(), &WaitingAuthViewController::callServer, platform::ControlEventTouchUpInside);

    // The layout function belongs to the root view the controller keeps, so a strong capture would
    // hold the two in a cycle; once the controller is gone, layout does nothing.
    std::weak_ptr<WaitingAuthViewController> weak = me();
    root->setLayoutFunction([weak, panel, icon, heading, notice](platform::View& view) {
        auto screen = weak.lock();
        if (!screen) return;
        const double width = view.bounds().width();
        const double inner = width - 2 * Kit::kMargin;
        // On a 320-point width the panel spans y 76 to 246, the icon sits at x 140, and the button
        // starts 30 points under the panel at y 276.
        panel->setFrame({0, 64 + 12, width, 170});
        icon->setFrame({(width - 40) / 2, 24, 40, 40});
        heading->setFrame({Kit::kMargin, 76, inner, 24});
        notice->setFrame({Kit::kMargin, 108, inner, 48});
        screen->callBtn->setFrame({Kit::kMargin, 64 + 12 + 170 + 30, inner, Kit::kSubmitHeight});
    });
    setView(root);
}
