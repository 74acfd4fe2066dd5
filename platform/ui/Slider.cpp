#include "platform/ui/Slider.h"

#include <algorithm>

namespace platform {

void Slider::setValue(float v, bool) { value_ = std::clamp(v, min_, std::max(min_, max_)); }

void Slider::setMinimumValue(float v) {
    min_ = v;
    setValue(value_);
}

void Slider::setMaximumValue(float v) {
    max_ = v;
    setValue(value_);
}

void Slider::track(const Touches& touches) {
    if (touches.empty() || bounds().width() <= 0) return;
    double x = touches.front().locationInView(this).x;
    double fraction = std::clamp(x / bounds().width(), 0.0, 1.0);
    setValue(static_cast<float>(min_ + fraction * (max_ - min_)));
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
        if (!continuous_ || !moved_) sendActionsForControlEvents(ControlEventValueChanged);
    }
    moved_ = false;
    Control::touchesEnded(touches, event);
}

}  // namespace platform
