// The scene "Menu": a blue header over the drawer's 280 visible points with the round picture, the
// name, level and score, the experience line and its bar, the order and income totals, and the
// separator under which the screen puts its rows. Frames are the 568-point design; the header's
// layout reads the bar widths and the spacing above the totals from their constraints.
#include "menu/MenuViewController.h"
#include "platform/foundation/Device.h"

using platform::Color;
using platform::Font;
using platform::Label;
using platform::LayoutConstraint;
using platform::Rect;

namespace {

// Figures in points from the design; both experience bars sit at kBarTop, and the layout function
// stacks the totals and the separator below them.
const Color kHeaderBlue = Color::rgb255(29, 114, 254);
constexpr double kBarTop = 138;
constexpr double kBarHeight = 6;
constexpr double kBarLeft = 20;
constexpr double kTotalsHeight = 44;
constexpr double kLineGap = 12;
constexpr double kColumnWidth = 140;

// Every header label is white; callers choose the size, weight and alignment.
std::shared_ptr<Label> label(const Rect& frame, double size, bool bold = false,
                             platform::TextAlignment alignment = platform::TextAlignment::Left) {
    auto l = std::make_shared<Label>(frame);
    l->setFont(bold ? Font::boldSystemFont(size) : Font::systemFont(size));
    l->setTextColor(Color::white());
    l->setTextAlignment(alignment);
    return l;
}

struct Totals {
    std::shared_ptr<Label> figure, caption;
};

// One totals column: a bold 20-point figure, stored in the outlet, over a caption at 80% white.
// Both are centred in a 140-point column at y 0 until the layout function moves them down.
Totals totalsColumn(platform::View& root, double x, const char* caption, std::shared_ptr<Label>& outlet) {
    outlet = label({x, 0, kColumnWidth, 24}, 20, true, platform::TextAlignment::Center);
    auto under = label({x, 24, kColumnWidth, 18}, 12, false, platform::TextAlignment::Center);
    under->setText(caption);
    under->setTextColor(Color::white().withAlpha(0.8));
    root.addSubview(outlet);
    root.addSubview(under);
    return {outlet, under};
}

}  // namespace

void MenuViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    auto root = std::make_shared<platform::View>(Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(Color::white());
    // The header gets no frame here; the layout function sizes it to end at the separator.
    auto header = std::make_shared<platform::View>();
    header->setBackgroundColor(kHeaderBlue);
    root->addSubview(header);

    // The default picture shows until fillHeader loads the courier's.
    headIV = std::make_shared<platform::ImageView>(platform::Image::named(kDefaultHead));
    headIV->setFrame({20, 40, 64, 64});
    headIV->setContentMode(platform::ContentMode::ScaleAspectFill);
    root->addSubview(headIV);
    nameLabel = label({96, 44, 170, 24}, 18, true);
    titleLabel = label({96, 74, 86, 18}, 13);
    auto scoreCaption = label({186, 74, 30, 18}, 13);
    scoreCaption->setText("评分");
    gradeLabel = label({216, 74, 60, 18}, 13, true);
    experienceLabel = label({kBarLeft, 114, 256, 18}, 12);
    for (const auto& part : {nameLabel, titleLabel, scoreCaption, gradeLabel, experienceLabel}) root->addSubview(part);

    experienceBGIV = std::make_shared<platform::ImageView>(Rect{kBarLeft, kBarTop, 256, kBarHeight});
    experienceBGIV->setBackgroundColor(Color::white().withAlpha(0.3));
    // The fill starts at zero width; fillHeader later sets its constant from the experience share.
    ExperienceBlueIV = std::make_shared<platform::ImageView>(Rect{kBarLeft, kBarTop, 0, kBarHeight});
    ExperienceBlueIV->setBackgroundColor(Color::rgb255(255, 180, 0));
    for (const auto& bar : {experienceBGIV, ExperienceBlueIV}) {
        bar->layer().setCornerRadius(kBarHeight / 2);
        bar->setClipsToBounds(true);
        root->addSubview(bar);
    }

    // The two columns sit side by side at x 0 and x 140.
    const Totals orders = totalsColumn(*root, 0, "累计订单", orderCountLabel);
    const Totals income = totalsColumn(*root, kColumnWidth, "累计收入(元)", incomeLabel);
    bottomSeparateLine = std::make_shared<platform::ImageView>(platform::Image::named("task_img_line"));
    root->addSubview(bottomSeparateLine);

    // The controller changes these three constants and the layout function reads them on each
    // pass; 256, 0 and 30 hold until viewDidLoad and fillHeader change them.
    experienceBGWidth = LayoutConstraint::make("experienceBGWidth", 256, root);
    experienceBlueWidth = LayoutConstraint::make("experienceBlueWidth", 0, root);
    VerticalSeparateLine = LayoutConstraint::make("VerticalSeparateLine", 30, root);
    std::weak_ptr<MenuViewController> weak = me();
    // Holds the controller weakly so the root's layout function does not keep it alive; the header
    // and both columns are captured by value.
    auto place = [weak, header, orders, income](platform::View& v) {
        auto menu = weak.lock();
        if (!menu) return;
        auto at = [](const std::shared_ptr<platform::View>& part, double y) {
            Rect f = part->frame();
            part->setFrame({f.x(), y, f.width(), f.height()});
        };
        menu->experienceBGIV->setFrame({kBarLeft, kBarTop, menu->experienceBGWidth->constant(), kBarHeight});
        menu->ExperienceBlueIV->setFrame({kBarLeft, kBarTop, menu->experienceBlueWidth->constant(), kBarHeight});
        // Example with the defaults: figures at 138 + 6 + 30 = 174, captions at 198, and the line
        // at 174 + 44 + 12 = 230, where the header ends. The small-iPhone cut of 20 gives 154 and
        // 210.
        const double totalsTop = kBarTop + kBarHeight + menu->VerticalSeparateLine->constant();
        for (const auto& column : {orders, income}) {
            at(column.figure, totalsTop);
            at(column.caption, totalsTop + 24);
        }
        const double lineTop = totalsTop + kTotalsHeight + kLineGap;
        menu->bottomSeparateLine->setFrame({0, lineTop, v.bounds().width(), 1});
        header->setFrame({0, 0, v.bounds().width(), lineTop});
    };
    // Run once now so the frames are right before the first layout, then kept as the root's layout
    // function.
    place(*root);
    root->setLayoutFunction(place);
    setView(root);
}
