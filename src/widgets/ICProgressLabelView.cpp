/*
 * Builds a status box over a given view and switches its left slot between a turning spinner and a
 * fixed icon. initWithView makes the covering view, the box and its four layers (shade, spinner,
 * icon, label) once. showWithIndicator and showWithStyle then only toggle the spinner and icon and
 * set the line, so initWithView must come first or their members are empty.
 */
#include "widgets/ICProgressLabelView.h"

#include "platform/foundation/Device.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Color;
using platform::Rect;

ICProgressLabelView::ICProgressLabelView(Rect frame) : View(frame) {}

std::shared_ptr<ICProgressLabelView> ICProgressLabelView::initWithView(const platform::View& view) {
    auto shown = std::make_shared<ICProgressLabelView>(view.bounds());
    const double width = view.bounds().width();
    const double height = view.bounds().height();
    // Example: a 480-point-high view on a small screen gives (480 − 40) / 3 = 146.67, cut to 146;
    // a 568-point view on a larger screen gives (568 − 40) / 2 = 264.
    const double y = platform::Device::current()->screenSize().height < 500
                         ? static_cast<int>((height - kBoxHeight) / 3)
                         : (height - kBoxHeight) / 2;
    auto box = std::make_shared<View>(Rect{(width - kBoxWidth) / 2, y, kBoxWidth, kBoxHeight});
    shown->addSubview(box);

    // The shade is a sibling of the other parts, so its 0.6 alpha darkens the box without fading
    // the spinner, icon and text added after it.
    auto shade = std::make_shared<View>(Rect{0, 0, kBoxWidth, kBoxHeight});
    shade->setBackgroundColor(Color::black());
    shade->setAlpha(0.6);
    box->addSubview(shade);

    auto spinner = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorViewStyle::White);
    // Spinner and icon share the centre point (20, 20); the show methods hide one in favour of the
    // other.
    spinner->setFrame({10, 10, 20, 20});
    box->addSubview(spinner);
    shown->indicatorView_ = spinner;

    auto icon = std::make_shared<platform::ImageView>(Rect{5, 5, 30, 30});
    box->addSubview(icon);
    shown->leftImageView_ = icon;

    auto label = std::make_shared<platform::Label>(Rect{0, 0, kBoxWidth, kBoxHeight});
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setLineBreakMode(platform::LineBreakMode::WordWrapping);
    label->setFont(platform::Font::named("Helvetica", 12));
    label->setTextColor(Color::white());
    box->addSubview(label);
    shown->textLabel_ = label;
    return shown;
}

void ICProgressLabelView::showWithIndicator(bool indicator, const std::optional<std::string>& text) {
    // With indicator false nothing is hidden or shown; only the text may change.
    if (indicator) {
        leftImageView_->setHidden(true);
        indicatorView_->setHidden(false);
        indicatorView_->startAnimating();
    }
    if (text) textLabel_->setText(*text);
}

void ICProgressLabelView::showWithStyle(int style, const std::optional<std::string>& text) {
    leftImageView_->setHidden(false);
    indicatorView_->setHidden(true);
    // Any style other than 0 or 1 sets an empty image, leaving the slot blank while the spinner
    // stays hidden.
    leftImageView_->setImage(style == 0   ? platform::Image::named("button_confirm_white.png")
                             : style == 1 ? platform::Image::named("button_warning_white.png")
                                          : platform::Image());
    if (text) textLabel_->setText(*text);
}
