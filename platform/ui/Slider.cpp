/*
 * Keeps a float value between the minimum and maximum and maps it to a thumb position along the
 * track. Touches move the value through track, which turns the finger's x into a fraction of the
 * track and calls setValue.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/ui/Animation.h"

namespace platform {

// Zero when the range is empty or inverted, which avoids a division by zero.
double Slider::fraction() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

Rect Slider::thumbRectForFraction(double fraction) const {
    const Rect b = bounds();
    // Example: width 228 gives travel 200, so fraction 0.5 puts the thumb's left edge 100 points
    // in.
    const double travel = std::max(0.0, b.width() - kThumbDiameter);
    return {b.x() + std::clamp(fraction, 0.0, 1.0) * travel, b.midY() - kThumbDiameter / 2, kThumbDiameter,
            kThumbDiameter};
}

void Slider::setValue(float v, bool animated) {
    // The upper bound is never below min_, so an inverted range pins the value to the minimum.
    const float clamped = std::clamp(v, min_, std::max(min_, max_));
    if (clamped == value_) return;
    auto move = [&] {
        const double from = fraction();
        value_ = clamped;
        willAnimate("value", from, fraction());
    };
    if (animated) {
        // The fraction change is recorded inside the animation block, so the thumb moves over
        // kValueDuration.
        View::animate(kValueDuration, move);
        return;
    }
    if (auto animator = Animator::ofCurrentProcess()) animator->cancel(*this, "value");  // jumps into place
    View::performWithoutAnimation(move);
}

void Slider::setMinimumValue(float v) {
    min_ = v;
    setValue(value_);
}

void Slider::setMaximumValue(float v) {
    max_ = v;
    setValue(value_);
}

void Slider::track(const Touches& touches) {
    const double travel = bounds().width() - kThumbDiameter;
    if (touches.empty() || travel <= 0) return;
    // The thumb's centre follows the finger.
    const double x = touches.front().locationInView(this).x - bounds().x() - kThumbDiameter / 2;
    const double f = std::clamp(x / travel, 0.0, 1.0);
    setValue(static_cast<float>(min_ + f * (max_ - min_)));
}

void Slider::touchesMoved(const Touches& touches, const Event& event) {
    Control::touchesMoved(touches, event);
    if (!isEnabled()) return;
    track(touches);
    moved_ = true;
    if (continuous_) sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::touchesEnded(const Touches& touches, const Event& event) {
    auto keep = shared_from_this();
    if (isEnabled()) {
        track(touches);
        // A tap with no move, or a drag that is not continuous, reports the change once here.
        if (!continuous_ || !moved_) sendActionsForControlEvents(ControlEventValueChanged);
    }
    moved_ = false;
    Control::touchesEnded(touches, event);
}

}  // namespace platform
