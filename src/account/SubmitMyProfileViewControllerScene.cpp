// The scene "SubmitMyProfileViewController": the name and phone rows, a hint and the OK button.
// The page itself is a control whose tap closes the keyboard; it and the OK button are connected
// here.
#include "account/AccountSceneKit.h"
#include "account/SubmitMyProfileViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using Kit = AccountSceneKit;

namespace {

// The form starts 12 points below 64; the hint and the button are placed from the form's bottom.
constexpr double kTop = 64 + 12;
// The width of the caption column; both fields start right after it.
constexpr double kCaptionWidth = 64;

std::shared_ptr<platform::Label> makeCaption(const std::string& text) {
    auto caption = std::make_shared<platform::Label>();
    caption->setText(text);
    caption->setFont(platform::Font::systemFont(16));
    caption->setTextColor(Kit::textColor());
    return caption;
}

}  // namespace

void SubmitMyProfileViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    // The page is a Control so that it can take the touch-up-inside target that closes the
    // keyboard.
    auto root = std::make_shared<platform::Control>(platform::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(Kit::pageColor());

    auto form = Kit::makeGroup();
    root->addSubview(form);
    auto nameCaption = makeCaption("姓名");
    auto phoneCaption = makeCaption("手机号");
    // Both fields get tag 0, since the screen reaches them through its outlets, not by tag. The
    // name field gets the default keyboard, and the phone field takes the kit's own.
    name = Kit::makeField(0, "请输入您的真实姓名", platform::KeyboardType::Default);
    phone = Kit::makeField(0, "请输入手机号");
    auto line = Kit::makeSeparator();
    // The name row, the separator and the phone row go inside the form, so their frames below are
    // relative to it.
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{nameCaption, name, line, phoneCaption, phone})
        form->addSubview(v);

    auto hint = Kit::makeHint("请填写真实姓名，平台审核通过后即可接单");
    root->addSubview(hint);
    okBtn = Kit::makeSubmitButton("确定");
    // The button submits in either look.
    okBtn->setUserInteractionEnabled(true);
    root->addSubview(okBtn);

    // A touch that ends on the bare page runs closeKeyboard, which resigns both fields.
    root->addTarget(me(), &SubmitMyProfileViewController::closeKeyboard, platform::ControlEventTouchUpInside);
    okBtn->addTarget(me(), &SubmitMyProfileViewController::submit, platform::ControlEventTouchUpInside);

    std::weak_ptr<SubmitMyProfileViewController> weak = me();
    // The layout holds its captured views strongly but the screen only weakly. Once the screen is
    // gone, the layout leaves the frames as they are.
    root->setLayoutFunction([weak, form, nameCaption, phoneCaption, line, hint](platform::View& view) {
        auto screen = weak.lock();
        if (!screen) return;
        const double width = view.bounds().width();
        const double inner = width - 2 * Kit::kMargin;
        const double h = Kit::kFieldHeight;
        const double fieldX = Kit::kMargin + kCaptionWidth;
        form->setFrame({0, kTop, width, 2 * h});
        nameCaption->setFrame({Kit::kMargin, 0, kCaptionWidth, h});
        screen->name->setFrame({fieldX, 0, width - fieldX - Kit::kMargin, h});
        // The half-point separator sits on the name row's last half-point, at y = h - 0.5.
        line->setFrame({Kit::kMargin, h - 0.5, inner, 0.5});
        phoneCaption->setFrame({Kit::kMargin, h, kCaptionWidth, h});
        screen->phone->setFrame({fieldX, h, width - fieldX - Kit::kMargin, h});
        // With h as the field height, the hint starts 10 points under the form's bottom at kTop +
        // 2h. The button starts 40 points below the hint's top.
        const double below = kTop + 2 * h + 10;
        hint->setFrame({Kit::kMargin, below, inner, 20});
        screen->okBtn->setFrame({Kit::kMargin, below + 40, inner, Kit::kSubmitHeight});
    });
    setView(root);
}
