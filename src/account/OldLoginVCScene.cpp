// The scene "OldLoginVC": the phone and code fields with the code button, the link for a code that
// did not come, the login button and the line that leads to the terms page. The links and the
// login button are connected here; the screen sets up the code button in viewDidLoad.
#include "account/AccountSceneKit.h"
#include "account/OldLoginVC.h"
#include "account/WKCodeButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using Kit = AccountSceneKit;

namespace {

// Puts the form 12 points below the 64 points that the status and navigation bars take.
constexpr double kTop = 64 + 12;
constexpr double kCodeButtonWidth = 96;

}  // namespace

void OldLoginVC::loadView() {
    auto root = Kit::makePage();

    auto form = Kit::makeGroup();
    root->addSubview(form);
    // Both fields start with tag 0; viewDidLoad, which runs after loadView, gives them the tags
    // the input filter needs.
    phoneTF = Kit::makeField(0, "请输入手机号");
    codeTF = Kit::makeField(0, "请输入验证码");
    auto line = Kit::makeSeparator();
    form->addSubview(phoneTF);
    form->addSubview(line);
    form->addSubview(codeTF);
    codeBtn = std::make_shared<WKCodeButton>();
    Kit::styleCodeButton(*codeBtn);
    // Sets the normal title white; viewDidLoad adds white for the selected state.
    codeBtn->setTitleColor(platform::Color::white(), platform::ControlStateNormal);
    form->addSubview(codeBtn);

    auto hint = Kit::makeHint("验证码将发送到您的手机");
    root->addSubview(hint);
    noSmsBtn = Kit::makeTextButton("收不到验证码？", 13, Kit::linkColor());
    noSmsBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
    root->addSubview(noSmsBtn);
    loginBtn = Kit::makeSubmitButton("登录");
    root->addSubview(loginBtn);

    auto termsHint = Kit::makeHint("登录即表示您同意", platform::TextAlignment::Right);
    root->addSubview(termsHint);
    // The terms button is made with the screen, which it needs in order to open the terms page.
    serveAgreementBtn = Kit::makeTermsButton(me());
    root->addSubview(serveAgreementBtn);

    noSmsBtn->addTarget(me(), &OldLoginVC::meishoudao, platform::ControlEventTouchUpInside);
    loginBtn->addTarget(me(), &OldLoginVC::loginBtnClick, platform::ControlEventTouchUpInside);
    std::weak_ptr<OldLoginVC> weak = me();

    // The layout closure holds the screen weakly because the root view that keeps the closure
    // belongs to the screen; once the screen is gone, layout does nothing.
    root->setLayoutFunction([weak, form, line, hint, termsHint](platform::View& view) {
        auto screen = weak.lock();
        if (!screen) return;
        const double width = view.bounds().width();
        const double inner = width - 2 * Kit::kMargin;
        const double h = Kit::kFieldHeight;
        form->setFrame({0, kTop, width, 2 * h});
        screen->phoneTF->setFrame({Kit::kMargin, 0, inner, h});
        line->setFrame({Kit::kMargin, h - 0.5, inner, 0.5});
        // The code field is shortened by the button's width plus 8 points, so the button fits at
        // the right of the same row.
        screen->codeTF->setFrame({Kit::kMargin, h, inner - kCodeButtonWidth - 8, h});
        // The 32-point button sits 6 points into the second row.
        screen->codeBtn->setFrame({width - Kit::kMargin - kCodeButtonWidth, h + 6, kCodeButtonWidth, 32});

        const double below = kTop + 2 * h + 10;
        hint->setFrame({Kit::kMargin, below, inner - 100, 20});
        screen->noSmsBtn->setFrame({width - Kit::kMargin - 100, below, 100, 20});
        screen->loginBtn->setFrame({Kit::kMargin, below + 40, inner, Kit::kSubmitHeight});
        const double terms = below + 40 + Kit::kSubmitHeight + 16;
        // The terms line is split at the centre: the right-aligned hint fills the left half and
        // the button the right half, so the two meet in the middle.
        termsHint->setFrame({0, terms, width / 2, 20});
        screen->serveAgreementBtn->setFrame({width / 2, terms, width / 2, 20});
    });
    setView(root);
}
