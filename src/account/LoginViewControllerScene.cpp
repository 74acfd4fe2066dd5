// The scene "loginPage": the two tabs with the blue line under the active one, the phone and code
// fields, the code button, the hint, the voice-code and forgot-password buttons and the login
// button. The voice-code button is connected to meishoudao: here; the screen sets up the rest,
// the code button's request included, in viewDidLoad.
#include "account/AccountSceneKit.h"
#include "account/LoginViewController.h"
#include "account/WKCodeButton.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"

using platform::Color;
using platform::Rect;
using Kit = AccountSceneKit;

namespace {

constexpr double kTabTop = 64;
constexpr double kTabHeight = 44;
constexpr double kLineHeight = 2;
constexpr double kMargin = Kit::kMargin;
constexpr double kFieldHeight = Kit::kFieldHeight;
constexpr double kCodeButtonWidth = 96;

}  // namespace

// Builds the scene in code: tab, form and button views under root, the outlets the screen uses,
// two constraints holding the underline's x and width, and a layout function that places
// everything from root's current width.
void LoginViewController::loadView() {
    auto root = Kit::makePage();
    // The root width at build time only seeds blueLineWidth; viewDidLoad resets it to half the
    // screen.
    const double w = root->bounds().width();

    auto tabs = Kit::makeGroup();
    root->addSubview(tabs);
    phoneBtn = Kit::makeTextButton("验证码登录", 16, Kit::textColor());
    passwdBtn = Kit::makeTextButton("密码登录", 16, Kit::textColor());
    tabs->addSubview(phoneBtn);
    tabs->addSubview(passwdBtn);
    auto blueLine = std::make_shared<platform::View>();
    blueLine->setBackgroundColor(Kit::linkColor());
    tabs->addSubview(blueLine);
    auto tabLine = Kit::makeSeparator();
    tabs->addSubview(tabLine);

    auto form = Kit::makeGroup();
    root->addSubview(form);
    phoneTextField = Kit::makeField(kPhoneFieldTag, "请输入手机号");
    form->addSubview(phoneTextField);
    auto formLine = Kit::makeSeparator();
    form->addSubview(formLine);
    IV = std::make_shared<platform::ImageView>();
    // setLm switches the icon to the highlighted picture in password mode and back to the normal
    // one in code mode.
    IV->setImage(platform::Image::named("task_ico_prompt"));
    IV->setHighlightedImage(platform::Image::named("task_ico_position"));
    IV->setContentMode(platform::ContentMode::Center);
    form->addSubview(IV);
    codeTextField = Kit::makeField(kCodeFieldTag, "请输入验证码");
    form->addSubview(codeTextField);
    codeBtn = std::make_shared<WKCodeButton>();
    Kit::styleCodeButton(*codeBtn);
    form->addSubview(codeBtn);

    hintLbale = Kit::makeHint("验证码将发送到您的手机");
    root->addSubview(hintLbale);
    noSmsBtn = Kit::makeTextButton("收不到验证码？", 13, Kit::linkColor());
    // Right alignment makes the title end at the right margin, since the frame ends at width minus
    // kMargin.
    noSmsBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
    root->addSubview(noSmsBtn);
    forgetPasswdBtn = Kit::makeTextButton("忘记密码？", 13, Kit::linkColor());
    forgetPasswdBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
    root->addSubview(forgetPasswdBtn);

    loginBtn = Kit::makeSubmitButton("登录");
    root->addSubview(loginBtn);

    // These named constraints serve as value holders: the layout function reads their constants
    // for the underline, while viewDidLoad and setLm write them.
    blueLineX = platform::LayoutConstraint::make("blueLineX", 0, root);
    blueLineWidth = platform::LayoutConstraint::make("blueLineWidth", w / 2, root);
    root->addConstraint(blueLineX);
    root->addConstraint(blueLineWidth);

    // The capture is weak because the layout function lives in root, which the screen holds after
    // setView; a strong capture would keep the screen alive through its own view.
    std::weak_ptr<LoginViewController> weak = me();
    root->setLayoutFunction([weak, tabs, blueLine, tabLine, form, formLine](platform::View& view) {
        auto screen = weak.lock();
        if (!screen) return;
        const double width = view.bounds().width();
        // Each tab takes half the width. At a width of 320, phoneBtn spans 0 to 160 and passwdBtn
        // 160 to 320.
        const double half = width / 2;
        tabs->setFrame({0, kTabTop, width, kTabHeight});
        screen->phoneBtn->setFrame({0, 0, half, kTabHeight});
        screen->passwdBtn->setFrame({half, 0, half, kTabHeight});
        tabLine->setFrame({0, kTabHeight - 0.5, width, 0.5});
        blueLine->setFrame({screen->blueLineX->constant(), kTabHeight - kLineHeight, screen->blueLineWidth->constant(),
                            kLineHeight});

        // The form starts 12 below the tabs: 64 + 44 + 12 = 120.
        const double formTop = kTabTop + kTabHeight + 12;
        form->setFrame({0, formTop, width, 2 * kFieldHeight});
        screen->phoneTextField->setFrame({kMargin, 0, width - 2 * kMargin, kFieldHeight});
        formLine->setFrame({kMargin, kFieldHeight - 0.5, width - 2 * kMargin, 0.5});
        screen->IV->setFrame({kMargin, kFieldHeight + 12, 20, 20});
        // The code field starts after the 20-point icon and 8 points of space (28 in all), and
        // stops 8 before the 96-point code button.
        screen->codeTextField->setFrame(
            {kMargin + 28, kFieldHeight, width - 2 * kMargin - 28 - kCodeButtonWidth - 8, kFieldHeight});
        screen->codeBtn->setFrame({width - kMargin - kCodeButtonWidth, kFieldHeight + 6, kCodeButtonWidth, 32});

        // This row holds the hint and the two link buttons, 10 below the form's two fields, and
        // the login button sits 40 lower.
        const double below = formTop + 2 * kFieldHeight + 10;
        screen->hintLbale->setFrame({kMargin, below, width - 2 * kMargin - 100, 20});
        // Both link buttons get the same frame, and setLm shows only one of them on each tab.
        screen->noSmsBtn->setFrame({width - kMargin - 100, below, 100, 20});
        screen->forgetPasswdBtn->setFrame({width - kMargin - 100, below, 100, 20});
        screen->loginBtn->setFrame({kMargin, below + 40, width - 2 * kMargin, 44});
    });

    noSmsBtn->addTarget(me(), &LoginViewController::meishoudao, platform::ControlEventTouchUpInside);
    setView(root);
}
