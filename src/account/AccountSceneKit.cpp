/*
 * Builds the account forms' views with one look. Each factory returns a fresh view that the screen
 * adds and lays out itself; only makePage sets a frame. The submit button comes back unselected
 * and taking no touches, so a screen must both select it and enable interaction before it is
 * usable. The code button gets only its normal-state background and font here; its selected blue
 * comes from AccountForm::setUpCodeButton.
 */
#include "account/AccountSceneKit.h"

#include "platform/foundation/Device.h"

using platform::Color;

std::shared_ptr<platform::View> AccountSceneKit::makePage() {
    // The screen size is read from the device at each call, so a page follows the size at the time
    // it is made.
    const auto screen = platform::Device::current()->screenSize();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(pageColor());
    return root;
}

std::shared_ptr<platform::View> AccountSceneKit::makeGroup() {
    // No frame is set: the screen sizes the band around its fields.
    auto group = std::make_shared<platform::View>();
    group->setBackgroundColor(Color::white());
    return group;
}

std::shared_ptr<platform::TextField> AccountSceneKit::makeField(int tag, const std::string& placeholder,
                                                                platform::KeyboardType keyboard) {
    auto field = std::make_shared<platform::TextField>();
    field->setTag(tag);
    field->setPlaceholder(placeholder);
    field->setFont(platform::Font::systemFont(16));
    field->setTextColor(textColor());
    field->setKeyboardType(keyboard);
    // No clear button is shown in any state.
    field->setClearButtonMode(platform::TextFieldViewMode::Never);
    return field;
}

std::shared_ptr<platform::Button> AccountSceneKit::makeTextButton(const std::string& title, double size, Color color) {
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setTitle(title, platform::ControlStateNormal);
    button->setTitleColor(color, platform::ControlStateNormal);
    button->titleLabel()->setFont(platform::Font::systemFont(size));
    return button;
}

std::shared_ptr<platform::Button> AccountSceneKit::makeSubmitButton(const std::string& title) {
    auto button = makeTextButton(title, 18, Color::white());
    // Grey normally and blue when selected: a screen shows that the form is ready by selecting the
    // button.
    button->setBackgroundImage(platform::Image::named("task_btn_grey"), platform::ControlStateNormal);
    button->setBackgroundImage(platform::Image::named("login_btn_login_blue"), platform::ControlStateSelected);
    button->setTitleColor(Color::white(), platform::ControlStateSelected);
    button->layer().setCornerRadius(4);
    button->setClipsToBounds(true);
    button->setSelected(false);
    // Touches stay off until the screen turns them on; selecting the button alone does not make it
    // tappable.
    button->setUserInteractionEnabled(false);
    return button;
}

void AccountSceneKit::styleCodeButton(platform::Button& button) {
    // Only the normal state is styled here; the selected state is left to the screen.
    button.setBackgroundImage(platform::Image::named("task_btn_grey"), platform::ControlStateNormal);
    button.titleLabel()->setFont(platform::Font::systemFont(14));
}

std::shared_ptr<platform::View> AccountSceneKit::makeSeparator() {
    auto line = std::make_shared<platform::View>();
    line->setBackgroundColor(separatorColor());
    return line;
}

std::shared_ptr<platform::Label> AccountSceneKit::makeHint(const std::string& text, platform::TextAlignment alignment) {
    auto hint = std::make_shared<platform::Label>();
    hint->setText(text);
    hint->setFont(platform::Font::systemFont(13));
    hint->setTextColor(Color::gray());
    hint->setTextAlignment(alignment);
    return hint;
}

std::shared_ptr<platform::Button> AccountSceneKit::makeTermsButton(const std::shared_ptr<platform::ViewController>& screen) {
    // A text button in the link colour, aligned left so it lines up with the form's edge.
    auto button = makeTextButton("《注册服务条款》", 13, linkColor());
    button->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
    // The screen is captured weakly so that its own button does not keep it alive; a tap after the
    // screen is gone does nothing.
    std::weak_ptr<platform::ViewController> weak = screen;
    button->addAction(screen.get(), "terms", [weak](const std::shared_ptr<platform::Control>& sender) {
        // The tapped control goes to the segue as its sender.
        if (auto from = weak.lock()) from->performSegueWithIdentifier(kTermsSegue, sender);
    }, platform::ControlEventTouchUpInside);
    return button;
}
