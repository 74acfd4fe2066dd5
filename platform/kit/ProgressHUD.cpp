/*
 * Draws a HUD that covers its parent, with a centred box stacking an activity indicator or custom
 * view above a label and a details label. show fades it in and cancels any pending hide. hide
 * fades it out, then done removes it when asked and runs the completion. A delayed hide is a
 * main-loop task whose handle, delayedHide_, lets show, hide or a newer delay cancel it, and
 * showing_ lets a show during the fade-out win.
 */
#include "platform/kit/ProgressHUD.h"

#include <algorithm>

#include "platform/foundation/Process.h"
#include "platform/ui/TextMeasure.h"

namespace platform {
namespace {
// Text is measured no wider than the HUD less four margins, leaving room for the box's own margin
// on each side.
constexpr double kMargin = 20;
constexpr double kPadding = 4;
}  // namespace

// Starts invisible; the subviews are added later by ensureParts, since weak_from_this cannot lock
// during construction.
ProgressHUD::ProgressHUD(Rect frame)
    : View(frame),
      label_(std::make_shared<Label>()),
      details_(std::make_shared<Label>()),
      indicator_(std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge)) {
    setBackgroundColor(Color::clear());
    setAlpha(0);
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    details_->setFont(Font::boldSystemFont(12));
    details_->setTextColor(Color::white());
    details_->setTextAlignment(TextAlignment::Center);
    details_->setNumberOfLines(0);
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
}

void ProgressHUD::ensureParts() {
    // Runs once, and only after a shared_ptr owns the HUD; an indeterminate HUD starts its
    // indicator here.
    if (partsAdded_ || !weak_from_this().lock()) return;
    partsAdded_ = true;
    addSubview(indicator_);
    addSubview(label_);
    addSubview(details_);
    if (mode_ == Mode::Indeterminate) indicator_->startAnimating();
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
    if (!view) return nullptr;
    auto hud = std::make_shared<ProgressHUD>(view->bounds());
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const std::shared_ptr<View>& view) {
    std::vector<std::shared_ptr<ProgressHUD>> out;
    if (!view) return out;
    // Only direct subviews are searched, in subviews order.
    for (auto& v : view->subviews())
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(v)) out.push_back(hud);
    return out;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view) {
    auto all = allHUDsForView(view);
    // The last one found, or null when there is none.
    return all.empty() ? nullptr : all.back();
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    // A HUD hidden this way also leaves its view.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

std::size_t ProgressHUD::hideAllHUDsForView(const std::shared_ptr<View>& view, bool animated) {
    auto all = allHUDsForView(view);
    for (auto& hud : all) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(animated);
    }
    return all.size();
}

void ProgressHUD::setLabelText(std::string text) {
    label_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
    details_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::setMode(Mode m) {
    mode_ = m;
    // Parts are added before the indicator is started or stopped.
    ensureParts();
    if (m == Mode::Indeterminate)
        indicator_->startAnimating();
    else
        indicator_->stopAnimating();
    // A custom view shows only in CustomView mode.
    if (customView_) customView_->setHidden(m != Mode::CustomView);
    setNeedsLayout();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> v) {
    if (customView_) customView_->removeFromSuperview();
    customView_ = std::move(v);
    if (customView_) {
        addSubview(customView_);
        customView_->setHidden(mode_ != Mode::CustomView);
    }
    setNeedsLayout();
}

void ProgressHUD::show(bool animated) {
    ensureParts();
    // A pending delayed hide is dropped so it cannot end this showing.
    if (delayedHide_) mainLoop().cancel(delayedHide_);
    delayedHide_ = 0;
    showing_ = true;
    setHidden(false);
    if (animated) {
        setAlpha(0);
        View::animate(kFadeDuration, [this] { setAlpha(1); });
    } else {
        View::performWithoutAnimation([this] { setAlpha(1); });
    }
}

void ProgressHUD::hide(bool animated) {
    if (delayedHide_) mainLoop().cancel(delayedHide_);
    delayedHide_ = 0;
    // A second hide does nothing more, but still cancels a delayed hide.
    if (!showing_) return;
    showing_ = false;
    if (!animated) return done();
    std::weak_ptr<ProgressHUD> weak = self<ProgressHUD>();
    // done runs after the fade, held weakly so the animation does not keep a released HUD alive.
    View::animate(kFadeDuration, [this] { setAlpha(0.02); }, [weak](bool) {
        if (auto hud = weak.lock()) hud->done();
    });
}

void ProgressHUD::hide(bool animated, double delay) {
    if (delayedHide_) mainLoop().cancel(delayedHide_);
    std::weak_ptr<ProgressHUD> weak = self<ProgressHUD>();
    // A newer delay replaces an older one; a negative delay counts as 0.
    delayedHide_ = mainLoop().postAfter(std::max(0.0, delay), [weak, animated] {
        if (auto hud = weak.lock()) {
            // The handle is cleared first, so hide does not cancel the task that is running.
            hud->delayedHide_ = 0;
            hud->hide(animated);
        }
    });
}

void ProgressHUD::done() {
    // A show during the fade sets showing_ again, and done then leaves the HUD as it is.
    if (showing_) return;  // shown again meanwhile
    // Keeps the HUD alive through removeFromSuperview, which may drop its last owner.
    auto keep = self<ProgressHUD>();
    View::performWithoutAnimation([this] { setAlpha(0); });
    if (removeOnHide_) removeFromSuperview();
    // The completion is copied first, so it survives even if calling it replaces completion_.
    if (auto c = completion_) c();
}

void ProgressHUD::layoutSubviews() {
    View::layoutSubviews();
    if (auto parent = superview()) {
        if (!(frame() == parent->bounds())) setFrame(parent->bounds());
    }
    // The box holds the indicator (or custom view) above the label and the details.
    Size indicatorSize;
    std::shared_ptr<View> top;
    if (mode_ == Mode::CustomView && customView_) {
        top = customView_;
        indicatorSize = customView_->frame().size;
        // A custom view with no width yet is sized by sizeThatFits.
        if (indicatorSize.width == 0) indicatorSize = customView_->sizeThatFits({});
    } else if (mode_ == Mode::Indeterminate) {
        top = indicator_;
        indicatorSize = indicator_->frame().size;
    }
    double maxWidth = bounds().width() - 4 * kMargin;
    // The label keeps to one line; the details take as many lines as they need.
    Size labelSize = label_->text().empty() ? Size{} : TextMeasure::measure(label_->text(), label_->font(), maxWidth, 1);
    Size detailsSize =
        details_->text().empty() ? Size{} : TextMeasure::measure(details_->text(), details_->font(), maxWidth, 0);
    double width = std::max({indicatorSize.width, labelSize.width, detailsSize.width}) + 2 * kMargin;
    double height = indicatorSize.height + labelSize.height + detailsSize.height + 2 * kMargin +
                    (labelSize.height > 0 ? kPadding : 0) + (detailsSize.height > 0 ? kPadding : 0);
    // With only a 37 × 37 indicator the box is 77 × 77. Adding a 100 × 20 label makes it 140 wide
    // and 37 + 20 + 40 + 4 = 101 tall.
    width = std::max(width, height);  // never narrower than tall
    box_ = {(bounds().width() - width) / 2, (bounds().height() - height) / 2, width, height};
    double y = box_.y() + kMargin;
    if (top) {
        top->setFrame({box_.midX() - indicatorSize.width / 2, y, indicatorSize.width, indicatorSize.height});
        y += indicatorSize.height + kPadding;
    }
    label_->setFrame({box_.midX() - labelSize.width / 2, y, labelSize.width, labelSize.height});
    // Each part moves y down by its height plus kPadding, centred on the box.
    y += labelSize.height + kPadding;
    details_->setFrame({box_.midX() - detailsSize.width / 2, y, detailsSize.width, detailsSize.height});
}

}  // namespace platform
