// The scene "RegisterVC": the phone, code and two password fields in one group with the code
// button beside the code, the voice-code link, the submit button and, for a registration, the
// line that leads to the terms page. The terms button performs its segue here; the screen sets up
// the rest in viewDidLoad.
#include "account/AccountSceneKit.h"
#include "account/RegisterVC.h"
#include "account/WKCodeButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using platform::Rect;
using Kit = AccountSceneKit;

namespace {

// The form's top edge; everything below the form is measured from this value plus the form's
// height.
constexpr double kTop = 64 + 12;
// The code button's width. The code field gives up this width plus an 8-point gap, so the button
// fits at the row's right end.
constexpr double kCodeButtonWidth = 96;
constexpr int kRows = 4;

// Each password row gets an ASCII-capable keyboard and hides what is typed.
std::shared_ptr<platform::TextField> makePasswordField(int tag, const std::string& placeholder) {
    auto field = Kit::makeField(tag, placeholder, platform::KeyboardType::ASCIICapable);
    field->setSecureTextEntry(true);
    return field;
}

}  // namespace

void RegisterVC::loadView() {
    // Only style 1 counts as a reset. Any other value, including the default 0, gets the
    // registration placeholder, the "注册" title and the terms line. The style is read once here, so
    // a later setStyle leaves a loaded view unchanged.
    const bool registering = style() != 1;
    auto root = Kit::makePage();

    auto form = Kit::makeGroup();
    root->addSubview(form);
    phoneTF = Kit::makeField(kPhoneFieldTag, "请输入手机号");
    codeTF = Kit::makeField(kCodeFieldTag, "请输入验证码");
    passwdTF = makePasswordField(kPasswdFieldTag, registering ? "请设置密码(6-11位)" : "请输入新密码(6-11位)");
    passwdAgainTF = makePasswordField(kPasswdAgainFieldTag, "请再次输入密码");
    std::vector<std::shared_ptr<platform::View>> lines;
    // Each field after the first gets a separator before it, so four fields yield three lines.
    // They are kept in order for the layout: lines[0] above the code field, lines[2] above the
    // second password.
    for (const auto& field : {phoneTF, codeTF, passwdTF, passwdAgainTF}) {
        if (field != phoneTF) form->addSubview(lines.emplace_back(Kit::makeSeparator()));
        form->addSubview(field);
    }
    // The code button sits inside the form, so its frame below is in the form's coordinates,
    // within the code row.
    codeBtn = std::make_shared<WKCodeButton>();
    Kit::styleCodeButton(*codeBtn);
    // This comes after the kit's styling, so the white normal-state title color is the one that
    // holds.
    codeBtn->setTitleColor(platform::Color::white(), platform::ControlStateNormal);
    form->addSubview(codeBtn);

    noSmsBtn = Kit::makeTextButton("收不到验证码？", 13, Kit::linkColor());
    noSmsBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
    root->addSubview(noSmsBtn);
    loginBtn = Kit::makeSubmitButton(registering ? "注册" : "提交");
    root->addSubview(loginBtn);

    auto termsHint = Kit::makeHint("注册即表示您同意", platform::TextAlignment::Right);
    serveProtocolBtn = Kit::makeTermsButton(me());
    // For a reset the terms line stays in the view and keeps its frame; it is only hidden.
    termsHint->setHidden(!registering);
    serveProtocolBtn->setHidden(!registering);
    root->addSubview(termsHint);
    root->addSubview(serveProtocolBtn);
    std::weak_ptr<RegisterVC> weak = me();

    // The layout holds the screen only weakly and does nothing once it is gone. The form, lines
    // and hint are captured by value because the screen keeps no field for them.
    root->setLayoutFunction([weak, form, lines, termsHint](platform::View& view) {
        auto screen = weak.lock();
        if (!screen) return;
        const double width = view.bounds().width();
        const double inner = width - 2 * Kit::kMargin;
        form->setFrame({0, kTop, width, kRows * Kit::kFieldHeight});
        const std::shared_ptr<platform::TextField> fields[] = {screen->phoneTF, screen->codeTF, screen->passwdTF,
                                                              screen->passwdAgainTF};
        for (int row = 0; row < kRows; ++row) {
            const double y = row * Kit::kFieldHeight;
            const bool code = row == 1;
            fields[row]->setFrame({Kit::kMargin, y, code ? inner - kCodeButtonWidth - 8 : inner, Kit::kFieldHeight});
            // Each separator is half a point tall and sits on the last half-point of the row above
            // its field. For example, row 2 with field height h puts lines[1] at y = 2h - 0.5.
            if (row > 0) lines[row - 1]->setFrame({Kit::kMargin, y - 0.5, inner, 0.5});
        }
        // Its right edge at width minus margin matches the fields' right edge. A y of one field
        // height plus 6 puts it 6 points into the code row.
        screen->codeBtn->setFrame({width - Kit::kMargin - kCodeButtonWidth, Kit::kFieldHeight + 6, kCodeButtonWidth, 32});

        const double below = kTop + kRows * Kit::kFieldHeight + 10;
        screen->noSmsBtn->setFrame({width - Kit::kMargin - 100, below, 100, 20});
        screen->loginBtn->setFrame({Kit::kMargin, below + 40, inner, Kit::kSubmitHeight});
        const double terms = below + 40 + Kit::kSubmitHeight + 16;
        // The hint fills the left half with right-aligned text and the terms button fills the
        // right half, so the sentence meets the button at the screen's center.
        termsHint->setFrame({0, terms, width / 2, 20});
        screen->serveProtocolBtn->setFrame({width / 2, terms, width / 2, 20});
    });
    setView(root);
}
