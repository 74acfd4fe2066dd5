// The scene "MyProfile": the round picture (tag 99) over rows for the name (100), the gender marks
// (300 and 301, one of which the page hides), the birthday (101) and the province and city (102).
#include "account/AccountSceneKit.h"
#include "account/MyProfileViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using Kit = AccountSceneKit;

namespace {

constexpr double kHeaderHeight = 120;
constexpr double kPictureSize = 72;
constexpr double kRowHeight = 44;
constexpr double kCaptionWidth = 80;

// Tag 0 marks a caption, drawn in the kit's text colour; a tagged label holds a value and is drawn
// in gray.
std::shared_ptr<platform::Label> makeLabel(const std::string& text, platform::TextAlignment alignment, int tag = 0) {
    auto label = std::make_shared<platform::Label>();
    label->setText(text);
    label->setFont(platform::Font::systemFont(16));
    label->setTextColor(tag ? platform::Color::gray() : Kit::textColor());
    label->setTextAlignment(alignment);
    label->setTag(tag);
    return label;
}

std::shared_ptr<platform::Label> makeGenderMark(const std::string& text, platform::Color colour, int tag) {
    auto mark = std::make_shared<platform::Label>();
    mark->setText(text);
    mark->setFont(platform::Font::systemFont(13));
    mark->setTextColor(platform::Color::white());
    mark->setBackgroundColor(colour);
    mark->setTextAlignment(platform::TextAlignment::Center);
    // A radius of 9 on the 18-point frame the layout gives makes each mark a round badge.
    mark->layer().setCornerRadius(9);
    mark->setClipsToBounds(true);
    mark->setTag(tag);
    return mark;
}

}  // namespace

void MyProfileViewController::loadView() {
    auto root = Kit::makePage();
    auto header = Kit::makeGroup();
    root->addSubview(header);
    auto picture = std::make_shared<platform::ImageView>(platform::Rect{0, 0, kPictureSize, kPictureSize});
    picture->setTag(kHeadTag);
    picture->setContentMode(platform::ContentMode::ScaleAspectFill);
    header->addSubview(picture);

    auto rows = Kit::makeGroup();
    root->addSubview(rows);
    // Four captions make four rows; the gender row has no value label, only the two marks.
    const char* captions[] = {"姓名", "性别", "生日", "城市"};
    std::vector<std::shared_ptr<platform::View>> captionLabels, lines;
    for (const char* caption : captions) {
        captionLabels.push_back(makeLabel(caption, platform::TextAlignment::Left));
        rows->addSubview(captionLabels.back());
    }
    // Three separators go between the four rows; emplace_back returns the new element, so each one
    // is both stored in lines and added to rows.
    for (int i = 0; i < 3; ++i) rows->addSubview(lines.emplace_back(Kit::makeSeparator()));
    auto nameValue = makeLabel("", platform::TextAlignment::Right, kNameTag);
    auto birthday = makeLabel("", platform::TextAlignment::Right, kBirthdayTag);
    auto city = makeLabel("", platform::TextAlignment::Right, kCityTag);
    auto female = makeGenderMark("女", platform::Color::rgb255(255, 105, 135), kGenderZeroTag);
    auto male = makeGenderMark("男", Kit::linkColor(), kGenderOtherTag);
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{nameValue, birthday, city, female, male})
        rows->addSubview(v);

    // The layout runs again whenever the root's bounds change, so every frame is computed from the
    // current width.
    root->setLayoutFunction([header, picture, rows, captionLabels, lines, nameValue, birthday, city, female,
                             male](platform::View& view) {
        const double width = view.bounds().width();
        const double inner = width - 2 * Kit::kMargin;
        // The header starts at 64, below the status and navigation bars.
        header->setFrame({0, 64, width, kHeaderHeight});
        // The picture is centred in the header: on a 320-point width it sits at x 124, y 24.
        picture->setFrame({(width - kPictureSize) / 2, (kHeaderHeight - kPictureSize) / 2, kPictureSize, kPictureSize});
        // The rows start 12 points below the header, at y 196, and are 176 high for four 44-point
        // rows.
        rows->setFrame({0, 64 + kHeaderHeight + 12, width, 4 * kRowHeight});
        for (std::size_t row = 0; row < captionLabels.size(); ++row) {
            const double y = row * kRowHeight;
            captionLabels[row]->setFrame({Kit::kMargin, y, kCaptionWidth, kRowHeight});
            // The separator above row r is lines[r - 1], drawn half a point above that row's top:
            // for row 2 it sits at y 87.5.
            if (row > 0) lines[row - 1]->setFrame({Kit::kMargin, y - 0.5, inner, 0.5});
        }
        const double valueX = Kit::kMargin + kCaptionWidth;
        const double valueWidth = width - valueX - Kit::kMargin;
        nameValue->setFrame({valueX, 0, valueWidth, kRowHeight});
        // Both marks share one frame at the right end of the gender row, y 57, which centres 18
        // points in a 44-point row; viewDidLoad hides one of them.
        female->setFrame({width - Kit::kMargin - 18, kRowHeight + 13, 18, 18});
        male->setFrame({width - Kit::kMargin - 18, kRowHeight + 13, 18, 18});
        birthday->setFrame({valueX, 2 * kRowHeight, valueWidth, kRowHeight});
        city->setFrame({valueX, 3 * kRowHeight, valueWidth, kRowHeight});
    });
    setView(root);
}
