// The scene "loginPage": the two tabs with the blue line under the active one, the phone and code
// fields, the code button, the hint, the voice-code and forgot-password buttons and the login
// button. The voice-code button is connected to meishoudao: here; the screen sets up the rest,
// the code button's request included, in viewDidLoad.
#include "account/LoginViewController.h"
#include "account/WKCodeButton.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kTabTop = 64;
constexpr double kTabHeight = 44;
constexpr double kLineHeight = 2;
constexpr double kMargin = 20;
constexpr double kFieldHeight = 44;
constexpr double kCodeButtonWidth = 96;

const Color kTextColor = Color::rgba(0.2, 0.2, 0.2);
const Color kSeparator = Color::rgb255(221, 221, 221);
const Color kBlue = Color::rgb255(0, 153, 255);

std::shared_ptr<platform::TextField> makeField(int tag, const std::string& placeholder) {
    auto field = std::make_shared<platform::TextField>();
    field->setTag(tag);
    field->setPlaceholder(placeholder);
    field->setFont(platform::Font::systemFont(16));
    field->setTextColor(kTextColor);
    field->setKeyboardType(platform::KeyboardType::NumberPad);
    field->setClearButtonMode(platform::TextFieldViewMode::Never);
    return field;
}

std::shared_ptr<platform::Button> makeTextButton(const std::string& title, double size, Color color) {
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setTitle(title, platform::ControlStateNormal);
    button->setTitleColor(color, platform::ControlStateNormal);
    button->titleLabel()->setFont(platform::Font::systemFont(size));
    return button;
}

std::shared_ptr<platform::View> makeSeparator() {
    auto line = std::make_shared<platform::View>();
    line->setBackgroundColor(kSeparator);
    return line;
}

}  // namespace

void LoginViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    const double w = screen.width;
    auto root = std::make_shared<platform::View>(Rect{0, 0, w, screen.height});
    root->setBackgroundColor(Color::rgb255(242, 242, 242));

    auto tabs = std::make_shared<platform::View>();
    tabs->setBackgroundColor(Color::white());
    root->addSubview(tabs);
    phoneBtn = makeTextButton("验证码登录", 16, kTextColor);
    passwdBtn = makeTextButton("密码登录", 16, kTextColor);
    tabs->addSubview(phoneBtn);
    tabs->addSubview(passwdBtn);
    auto blueLine = std::make_shared<platform::View>();
    blueLine->setBackgroundColor(kBlue);
    tabs->addSubview(blueLine);
    auto tabLine = makeSeparator();
    tabs->addSubview(tabLine);

    auto form = std::make_shared<platform::View>();
    form->setBackgroundColor(Color::white());
    root->addSubview(form);
    phoneTextField = makeField(kPhoneFieldTag, "请输入手机号");
    form->addSubview(phoneTextField);
    auto formLine = makeSeparator();
    form->addSubview(formLine);
    IV = std::make_shared<platform::ImageView>();
    IV->setImage(platform::Image::named("task_ico_prompt"));
    IV->setHighlightedImage(platform::Image::named("task_ico_position"));
    IV->setContentMode(platform::ContentMode::Center);
    form->addSubview(IV);
    codeTextField = makeField(kCodeFieldTag, "请输入验证码");
    form->addSubview(codeTextField);
    codeBtn = std::make_shared<WKCodeButton>();
    codeBtn->setBackgroundImage(platform::Image::named("task_btn_grey"), platform::ControlStateNormal);
    codeBtn->titleLabel()->setFont(platform::Font::systemFont(14));
    form->addSubview(codeBtn);

    hintLbale = std::make_shared<platform::Label>();
    hintLbale->setText("验证码将发送到您的手机");
    hintLbale->setFont(platform::Font::systemFont(13));
    hintLbale->setTextColor(Color::gray());
    root->addSubview(hintLbale);
    noSmsBtn = makeTextButton("收不到验证码？", 13, kBlue);
    noSmsBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
    root->addSubview(noSmsBtn);
    forgetPasswdBtn = makeTextButton("忘记密码？", 13, kBlue);
    forgetPasswdBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
    root->addSubview(forgetPasswdBtn);

    loginBtn = makeTextButton("登录", 18, Color::white());
    loginBtn->setBackgroundImage(platform::Image::named("task_btn_grey"), platform::ControlStateNormal);
    loginBtn->setBackgroundImage(platform::Image::named("login_btn_login_blue"), platform::ControlStateSelected);
    loginBtn->setTitleColor(Color::white(), platform::ControlStateSelected);
    loginBtn->layer().setCornerRadius(4);
    loginBtn->setClipsToBounds(true);
    loginBtn->setSelected(false);
    loginBtn->setUserInteractionEnabled(false);
    root->addSubview(loginBtn);

    blueLineX = platform::LayoutConstraint::make("blueLineX", 0, root);
    blueLineWidth = platform::LayoutConstraint::make("blueLineWidth", w / 2, root);
    root->addConstraint(blueLineX);
    root->addConstraint(blueLineWidth);

    std::weak_ptr<LoginViewController> weak = me();
    root->setLayoutFunction([weak, tabs, blueLine, tabLine, form, formLine](platform::View& view) {
        auto screen = weak.lock();
        if (!screen) return;
        const double width = view.bounds().width();
        const double half = width / 2;
        tabs->setFrame({0, kTabTop, width, kTabHeight});
        screen->phoneBtn->setFrame({0, 0, half, kTabHeight});
        screen->passwdBtn->setFrame({half, 0, half, kTabHeight});
        tabLine->setFrame({0, kTabHeight - 0.5, width, 0.5});
        blueLine->setFrame({screen->blueLineX->constant(), kTabHeight - kLineHeight, screen->blueLineWidth->constant(),
                            kLineHeight});

        const double formTop = kTabTop + kTabHeight + 12;
        form->setFrame({0, formTop, width, 2 * kFieldHeight});
        screen->phoneTextField->setFrame({kMargin, 0, width - 2 * kMargin, kFieldHeight});
        formLine->setFrame({kMargin, kFieldHeight - 0.5, width - 2 * kMargin, 0.5});
        screen->IV->setFrame({kMargin, kFieldHeight + 12, 20, 20});
        screen->codeTextField->setFrame(
            {kMargin + 28, kFieldHeight, width - 2 * kMargin - 28 - kCodeButtonWidth - 8, kFieldHeight});
        screen->codeBtn->setFrame({width - kMargin - kCodeButtonWidth, kFieldHeight + 6, kCodeButtonWidth, 32});

        const double below = formTop + 2 * kFieldHeight + 10;
        screen->hintLbale->setFrame({kMargin, below, width - 2 * kMargin - 100, 20});
        screen->noSmsBtn->setFrame({width - kMargin - 100, below, 100, 20});
        screen->forgetPasswdBtn->setFrame({width - kMargin - 100, below, 100, 20});
        screen->loginBtn->setFrame({kMargin, below + 40, width - 2 * kMargin, 44});
    });

    noSmsBtn->addTarget(me(), &LoginViewController::meishoudao, platform::ControlEventTouchUpInside);
    setView(root);
}
