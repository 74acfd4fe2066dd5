#include "widgets/ICWaitingIndicator.h"

#include <numbers>

#include "platform/foundation/Process.h"
#include "platform/ui/ImageView.h"
#include "widgets/ICCircleProgressView.h"

ICWaitingIndicator::ICWaitingIndicator(platform::Rect frame, int style)
    : View(frame), style_(style), timeInterval_(style == 0 ? 0.04f : style == kRingStyle ? 0.035f : 0.03f) {
    setHidden(true);
    setUserInteractionEnabled(false);
    setBackgroundColor(platform::Color::clear());
    const platform::Rect inside = bounds();
    if (style == kRingStyle) {
        circleView_ = std::make_shared<ICCircleProgressView>(inside);
        circleView_->setProgress(0.15f);
        circleView_->setLineWidth(1.5);
        circleView_->setBackColor(platform::Color::rgba(150 / 255.0, 150 / 255.0, 150 / 255.0, 1.0));
        addSubview(circleView_);
    } else {
        imageView_ = std::make_shared<platform::ImageView>(inside);
        imageView_->setImage(platform::Image::named(style == 0 ? "waiting_1.png" : "waiting_2.png"));
        addSubview(imageView_);
    }
}

ICWaitingIndicator::~ICWaitingIndicator() { dropTimer(); }

void ICWaitingIndicator::dropTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void ICWaitingIndicator::startAnimation() {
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
            if (indicator->imageView_) indicator->imageView_->setAlpha(1.0);
        });
}

void ICWaitingIndicator::turn(platform::View& view) {
    view.layer().setAnchorPoint({0.5, 0.5});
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
    if (!view) return;
    const platform::Size size = view->frame().size;
    auto indicator =
        std::make_shared<ICWaitingIndicator>(platform::Rect{(size.width - 25) / 2, (size.height - 25) / 2, 25, 25}, style);
    indicator->setTag(kTag);
    view->addSubview(indicator);
    indicator->startAnimation();
}

void ICWaitingIndicator::removeWaitingView(const std::shared_ptr<platform::View>& view) {
    if (!view) return;
    auto indicator = std::dynamic_pointer_cast<ICWaitingIndicator>(view->viewWithTag(kTag));
    if (!indicator) return;
    indicator->stopAnimation();
    indicator->removeFromSuperview();
}
