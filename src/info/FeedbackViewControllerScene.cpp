// The scene "feedbackPage": on the grey page under the bars, a white band with the one-line field,
// a line of thanks under it and the wide send button, wired to submitFeedback:.
#include "info/FeedbackViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using platform::Color;

namespace {

// The band starts 12 points below a top strip of 64.
constexpr double kTop = 64 + 12;
constexpr double kFieldHeight = 48;
constexpr double kMargin = 15;

}  // namespace

// Builds the scene in code at screen size; content and submitBtn are kept for viewDidLoad and
// send.
void FeedbackViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    const double w = screen.width;
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(Color::rgb255(242, 242, 242));

    auto band = std::make_shared<platform::View>(platform::Rect{0, kTop, w, kFieldHeight});
    band->setBackgroundColor(Color::white());
    root->addSubview(band);
    // The field's frame is inside the band, so its y of 0 is the band's top, which is kTop on the
    // page.
    content = std::make_shared<platform::TextField>(platform::Rect{kMargin, 0, w - 2 * kMargin, kFieldHeight});
    content->setPlaceholder("请输入您的意见或建议");
    content->setFont(platform::Font::systemFont(15));
    content->setTextColor(Color::rgb255(51, 51, 51));
    // The return key reads Send; pressing it goes to textFieldShouldReturn, which sends the line.
    content->setReturnKeyType(platform::ReturnKeyType::Send);
    content->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    band->addSubview(content);

    // The thanks line sits 8 points under the band: 76 + 48 + 8 = 132.
    auto thanks =
        std::make_shared<platform::Label>(platform::Rect{kMargin, kTop + kFieldHeight + 8, w - 2 * kMargin, 18});
    thanks->setText("您的每一条意见，我们都会认真阅读");
    thanks->setFont(platform::Font::systemFont(12));
    thanks->setTextColor(Color::rgb255(153, 153, 153));
    root->addSubview(thanks);

    submitBtn = platform::Button::buttonWithType(platform::ButtonType::Custom);
    // Margins of 20 on each side. The top is 46 below the band's bottom, at 76 + 48 + 46 = 170,
    // which leaves 20 under the thanks line (132 + 18).
    submitBtn->setFrame({20, kTop + kFieldHeight + 46, w - 40, 44});
    submitBtn->setTitle("提交", platform::ControlStateNormal);
    submitBtn->setTitleColor(Color::white(), platform::ControlStateNormal);
    submitBtn->titleLabel()->setFont(platform::Font::systemFont(17));
    submitBtn->setBackgroundImage(platform::Image::named("login_btn_login_blue"), platform::ControlStateNormal);
    submitBtn->layer().setCornerRadius(4);
    // Clipping makes the 4-point corner radius cut the background image too.
    submitBtn->setClipsToBounds(true);
    submitBtn->addTarget(self<FeedbackViewController>(), &FeedbackViewController::submitFeedback,
                         platform::ControlEventTouchUpInside);
    root->addSubview(submitBtn);
    setView(root);
}
