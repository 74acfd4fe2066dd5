// The nib "QueryBtn": a 320 by 40 banner with its icon, hint, value, arrow and separator.
#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/QueryBtn.h"

using platform::Color;
using platform::Image;
using platform::ImageView;
using platform::Label;
using platform::LayoutConstraint;
using platform::Rect;

namespace {

// Fixed gaps in points that the layout uses directly; no nib constraint carries them, so changing
// one moves that part in every style.
constexpr double kTrailing = 8;    // right edge to the arrow
constexpr double kHintGap = 6;     // icon to hint
constexpr double kValueGap = 4;    // hint to value

// Frames from the constraints: icon from the left, arrow at the right, the value just before the
// arrow as wide as its text, the hint in between.
void layoutBanner(QueryBtn& banner) {
    const double w = banner.bounds().width();
    const double h = banner.bounds().height();

    // The icon is centred in the band left between the top and bottom insets; with the nib's
    // 40-point height, insets of 10 and a 20-point icon the band is 20, (20 - 20) / 2 = 0, so y =
    // 10.
    const double iconTop = banner.locationIVTop->constant();
    const double iconBottom = banner.locationBottom->constant();
    const double iconW = banner.locationIVWidth->constant();
    const double iconH = banner.locationIVHeight->constant();
    const Rect icon(banner.leftIVleadConstraint->constant(), iconTop + ((h - iconTop - iconBottom) - iconH) / 2,
                    iconW, iconH);
    banner.locationIV->setFrame(icon);

    const double arrowW = banner.arrowIVWidth->constant();
    const double arrowH = banner.arrowIVHeight->constant();
    // The arrow is pinned 8 points in from the right edge and centred vertically: at width 320
    // with a 7 by 12 arrow it gets x = 305 and y = 14.
    const Rect arrow(w - kTrailing - arrowW, (h - arrowH) / 2, arrowW, arrowH);
    banner.arrowIV->setFrame(arrow);

    // The value's right edge is the arrow's left edge less arrowIVLeading, so 305 - 6 = 299 with
    // the nib's numbers.
    const double valueRight = arrow.x() - banner.arrowIVLeading->constant();
    // A hidden value takes no width; a shown one is exactly as wide as its text in its own font
    // and grows leftwards from valueRight.
    const double valueW = banner.integralLabel->isHidden()
                              ? 0
                              : platform::TextMeasure::measure(banner.integralLabel->text(),
                                                               banner.integralLabel->font()).width;
    banner.integralLabel->setFrame({valueRight - valueW, 0, valueW, h});

    // The hint starts 6 points after the icon, at 12 + 20 + 6 = 38 with the nib's numbers.
    const double hintX = icon.maxX() + kHintGap;
    // The 4-point gap before the value is kept only while the value shows; the clamp keeps a long
    // value from giving the hint a negative width, so the hint shrinks to nothing instead.
    const double hintRight = banner.integralLabel->isHidden() ? valueRight : valueRight - valueW - kValueGap;
    banner.hintLabel->setFrame({hintX, 0, std::max(0.0, hintRight - hintX), h});

    // A half-point separator runs along the bottom edge at full width.
    banner.separateLine->setFrame({0, h - 0.5, w, 0.5});
}

}  // namespace

void QueryBtn::registerNib() {
    // The factory ignores the argument it is passed and returns the single banner it builds.
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto banner = std::make_shared<QueryBtn>();
        banner->setFrame({0, 0, 320, 40});
        banner->setBackgroundColor(Color::white());

        banner->locationIV = std::make_shared<ImageView>(Image::named("task_ico_prompt"));
        banner->hintLabel = std::make_shared<Label>();
        banner->hintLabel->setFont(platform::Font::systemFont(14));
        banner->integralLabel = std::make_shared<Label>();
        banner->integralLabel->setFont(platform::Font::systemFont(14));
        banner->integralLabel->setTextColor(Color::rgb255(255, 102, 0));
        banner->integralLabel->setTextAlignment(platform::TextAlignment::Right);
        banner->arrowIV = std::make_shared<ImageView>(Image::named("task_ico_arrow"));
        banner->separateLine = std::make_shared<ImageView>(Image::named("line"));
        for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{
                 banner->locationIV, banner->hintLabel, banner->integralLabel, banner->arrowIV, banner->separateLine}) {
            banner->addSubview(part);
        }

        // These constants are only defaults; layoutBanner reads them again on every pass, so
        // changing a constant takes effect at the next layout.
        banner->leftIVleadConstraint = LayoutConstraint::make("leftIVleadConstraint", 12, banner);
        banner->locationIVTop = LayoutConstraint::make("locationIVTop", 10, banner);
        banner->locationBottom = LayoutConstraint::make("locationBottom", 10, banner);
        banner->locationIVWidth = LayoutConstraint::make("locationIVWidth", 20, banner);
        banner->locationIVHeight = LayoutConstraint::make("locationIVHeight", 20, banner);
        banner->arrowIVLeading = LayoutConstraint::make("arrowIVLeading", 6, banner);
        banner->arrowIVWidth = LayoutConstraint::make("arrowIVWidth", 7, banner);
        banner->arrowIVHeight = LayoutConstraint::make("arrowIVHeight", 12, banner);
        // Every frame comes from this function: the constraints are never solved, only their
        // constants are read.
        banner->setLayoutFunction([](platform::View& view) { layoutBanner(static_cast<QueryBtn&>(view)); });
        return {banner};
    });
}
