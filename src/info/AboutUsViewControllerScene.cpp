// The scene "aboutUS": the app's mark, name and version label at the top, a short introduction
// (tag 123) and three rows: customer service (phone:), the store page (rating:) and the guide
// (guild:).
#include "info/AboutUsViewController.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kMarkSize = 72;
// The mark sits 28 points below a top strip of 64.
constexpr double kMarkTop = 64 + 28;
constexpr double kRowHeight = 48;
constexpr double kMargin = 15;
const Color kInk = Color::rgb255(51, 51, 51);
const Color kGrey = Color::rgb255(153, 153, 153);
const Color kLine = Color::rgb255(221, 221, 221);

// A label 22 points tall with centred text; given the screen width, its text centres on the
// screen.
std::shared_ptr<platform::Label> centredLabel(double y, double width, const std::string& text,
                                              const platform::Font& font, Color color) {
    auto label = std::make_shared<platform::Label>(Rect{0, y, width, 22});
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(platform::TextAlignment::Center);
    return label;
}

// A white row with its title at the left and an arrow at the right, the whole row a button.
std::shared_ptr<platform::Button> row(double y, double width, const std::string& title) {
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setFrame({0, y, width, kRowHeight});
    button->setBackgroundColor(Color::white());
    button->setTitle(title, platform::ControlStateNormal);
    button->setTitleColor(kInk, platform::ControlStateNormal);
    button->titleLabel()->setFont(platform::Font::systemFont(15));
    button->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
    button->setContentEdgeInsets({0, kMargin, 0, 0});
    // The 8-by-13 arrow sits kMargin from the right edge and is centred vertically: (48 − 13) / 2
    // = 17.5.
    auto arrow = std::make_shared<platform::ImageView>(Rect{width - kMargin - 8, (kRowHeight - 13) / 2, 8, 13});
    arrow->setImage(platform::Image::named("right_arrow"));
    button->addSubview(arrow);
    // A half-point separator along the row's bottom edge, inset kMargin on the left only, so it
    // runs to the right edge.
    auto line = std::make_shared<platform::View>(Rect{kMargin, kRowHeight - 0.5, width - kMargin, 0.5});
    line->setBackgroundColor(kLine);
    button->addSubview(line);
    return button;
}

}  // namespace

// Builds the scene in code at screen size and makes it the view; verLabel is kept so that
// viewDidLoad can fill in the version. Every height follows from kMarkTop: with the mark at 92 and
// 72 tall, the name is at 174, the version at 200, the intro at 234 and the rows start at 314.
void AboutUsViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    const double w = screen.width;
    auto root = std::make_shared<platform::View>(Rect{0, 0, w, screen.height});
    root->setBackgroundColor(Color::rgb255(242, 242, 242));

    auto mark = std::make_shared<platform::ImageView>(Rect{(w - kMarkSize) / 2, kMarkTop, kMarkSize, kMarkSize});
    mark->setImage(platform::Image::named("about_logo"));
    root->addSubview(mark);
    const double nameTop = kMarkTop + kMarkSize + 10;
    root->addSubview(centredLabel(nameTop, w, "Tarvolo服务者", platform::Font::boldSystemFont(17), kInk));
    verLabel = centredLabel(nameTop + 26, w, "", platform::Font::systemFont(13), kGrey);
    root->addSubview(verLabel);

    auto intro = std::make_shared<platform::TextView>(Rect{kMargin, nameTop + 60, w - 2 * kMargin, 64});
    // The tag lets viewDidLoad find the intro and turn off its touches.
    intro->setTag(kIntroTag);
    intro->setEditable(false);
    intro->setBackgroundColor(Color::clear());
    intro->setFont(platform::Font::systemFont(13));
    intro->setTextColor(kGrey);
    intro->setText("Tarvolo是同城即时配送平台，连接商家、顾客与服务者。接单、取货、送达，每一步都在手机上完成。");
    root->addSubview(intro);

    const double rowsTop = nameTop + 140;
    auto me = self<AboutUsViewController>();
    // Each row pairs a title with the member called on touch-up; the order here is the
    // top-to-bottom order on screen.
    const struct {
        const char* title;
        void (AboutUsViewController::*action)(const std::shared_ptr<platform::Button>&);
    } rows[] = {{"联系客服", &AboutUsViewController::phone},
                {"给我们评分", &AboutUsViewController::rating},
                {"使用指南", &AboutUsViewController::guild}};
    double y = rowsTop;
    for (const auto& r : rows) {
        auto button = row(y, w, r.title);
        button->addTarget(me, r.action, platform::ControlEventTouchUpInside);
        root->addSubview(button);
        // Rows stack with no gap, each 48 points tall, so the third starts at 314 + 96 = 410.
        y += kRowHeight;
    }
    setView(root);
}
