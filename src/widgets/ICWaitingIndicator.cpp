/*
 * Draws a small mark that turns in steps while work runs, and adds or removes one inside another
 * view. create builds the indicator and its turning part. startAnimation shows it and starts a
 * repeating main-loop timer whose ticks call shift or shift3, and each tick rotates that part one
 * step further through turn. stopAnimation fades out and then drops the timer;
 * addWaitingViewCenter and removeWaitingView find each other's indicator by the kTag tag.
 */
#include "widgets/ICWaitingIndicator.h"

#include <numbers>

#include "platform/foundation/Process.h"
#include "platform/ui/ImageView.h"
#include "widgets/ICCircleProgressView.h"

ICWaitingIndicator::ICWaitingIndicator(Key, platform::Rect frame, int style)
    : View(frame), style_(style), timeInterval_(style == 0 ? 0.04f : style == kRingStyle ? 0.035f : 0.03f) {
    setHidden(true);
    setUserInteractionEnabled(false);
    setBackgroundColor(platform::Color::clear());
}

// The turning part is added once the indicator is shared: a view adopts subviews only through its
// shared self.
std::shared_ptr<ICWaitingIndicator> ICWaitingIndicator::create(platform::Rect frame, int style) {
    auto indicator = std::make_shared<ICWaitingIndicator>(Key{}, frame, style);
    const platform::Rect inside = indicator->bounds();
    // Only one of circleView_ and imageView_ is ever set, which is why shift and shift3 check for
    // null.
    if (style == kRingStyle) {
        auto ring = std::make_shared<ICCircleProgressView>(inside);
        ring->setProgress(0.15f);
        ring->setLineWidth(1.5);
        ring->setBackColor(platform::Color::rgba(150 / 255.0, 150 / 255.0, 150 / 255.0, 1.0));
        indicator->circleView_ = ring;
        indicator->addSubview(ring);
    } else {
        auto picture = std::make_shared<platform::ImageView>(inside);
        picture->setImage(platform::Image::named(style == 0 ? "waiting_1.png" : "waiting_2.png"));
        indicator->imageView_ = picture;
        indicator->addSubview(picture);
    }
    return indicator;
}

ICWaitingIndicator::~ICWaitingIndicator() { dropTimer(); }

void ICWaitingIndicator::dropTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void ICWaitingIndicator::startAnimation() {
    // A second start while turning does nothing; any leftover timer is dropped before a new one is
    // made, so only one ticks.
    if (isAnimating_) return;
    setHidden(false);
    dropTimer();
    isAnimating_ = true;
    // The one run loop has one mode, so the mark keeps turning while a list scrolls.
    std::weak_ptr<ICWaitingIndicator> weak = self<ICWaitingIndicator>();
    timer_ = platform::mainLoop().scheduleTimer(timeInterval_, true, [weak](platform::Timer&) {
        auto indicator = weak.lock();
        if (!indicator) return;
        if (indicator->style_ == kRingStyle) {
            indicator->shift3();
        } else {
            indicator->shift();
        }
    });
}

void ICWaitingIndicator::stopAnimation() {
    // isAnimating_ stays true through the 0.1 s fade, so a startAnimation in that window returns
    // at once; the completion then stops the timer and hides.
    if (!isAnimating_) return;
    if (imageView_) imageView_->setAlpha(1.0);
    std::weak_ptr<ICWaitingIndicator> weak = self<ICWaitingIndicator>();
    View::animate(
        0.1,
        [this] {
            if (imageView_) imageView_->setAlpha(0);
        },
        [weak](bool) {
            auto indicator = weak.lock();
            if (!indicator) return;
            indicator->isAnimating_ = false;
            indicator->dropTimer();
            indicator->setHidden(true);
            // Alpha goes back to 1 so the next start shows the picture at full strength.
            if (indicator->imageView_) indicator->imageView_->setAlpha(1.0);
        });
}

void ICWaitingIndicator::turn(platform::View& view) {
    // Centring the anchor makes the rotation turn about the view's middle.
    view.layer().setAnchorPoint({0.5, 0.5});
    // Example: on tick 10, 10 × (360 / 50) = 72 degrees, about 1.2566 radians; the angle is
    // absolute and replaces the last transform rather than adding to it.
    const float degrees = animationNum_ * (360 / animationTotal_);
    const float radians = static_cast<float>(degrees * std::numbers::pi / 180.0);
    view.setTransform(platform::AffineTransform::makeRotation(radians));
    animationNum_ += 1;
}

void ICWaitingIndicator::shift() {
    if (imageView_) turn(*imageView_);
}

void ICWaitingIndicator::shift3() {
    if (circleView_) turn(*circleView_);
}

void ICWaitingIndicator::addWaitingViewCenter(const std::shared_ptr<platform::View>& view) {
    addWaitingViewCenter(view, kRingStyle);
}

void ICWaitingIndicator::addWaitingViewCenter(const std::shared_ptr<platform::View>& view, int style) {
    // A null view is ignored; for a 100 by 60 view the 25-point indicator lands at (37.5, 17.5).
    if (!view) return;
    const platform::Size size = view->frame().size;
    auto indicator = create({(size.width - 25) / 2, (size.height - 25) / 2, 25, 25}, style);
    indicator->setTag(kTag);
    view->addSubview(indicator);
    indicator->startAnimation();
}

void ICWaitingIndicator::removeWaitingView(const std::shared_ptr<platform::View>& view) {
    if (!view) return;
    auto indicator = std::dynamic_pointer_cast<ICWaitingIndicator>(view->viewWithTag(kTag));
    // Nothing happens when no tagged view is found or it is not an ICWaitingIndicator.
    if (!indicator) return;
    indicator->stopAnimation();
    indicator->removeFromSuperview();
}
