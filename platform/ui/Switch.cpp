/*
 * An on/off control whose frame size is fixed at kWidth by kHeight; a touch that ends inside flips
 * it with an animated knob and sends value changed.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/Animation.h"

namespace platform {

Switch::Switch() : Control(Rect{0, 0, kWidth, kHeight}) {}

Switch::Switch(Rect frame) : Control(Rect{frame.x(), frame.y(), kWidth, kHeight}) {}

void Switch::setOn(bool on, bool animated) {
    if (on == on_) return;
    auto flip = [&] {
        // Recorded inside the block, so an enclosing animation moves the value between 0 and 1.
        willAnimate("value", on_ ? 1.0 : 0.0, on ? 1.0 : 0.0);
        on_ = on;
    };
    if (animated) {
        View::animate(kToggleDuration, flip);
        return;
    }
    if (auto animator = Animator::ofCurrentProcess()) animator->cancel(*this, "value");  // snaps into place
    View::performWithoutAnimation(flip);
}

void Switch::touchesEnded(const Touches& touches, const Event& event) {
    auto keep = shared_from_this();
    // No touches counts as inside; keep holds the switch alive while its action handlers run.
    bool inside = touches.empty() || pointInside(touches.front().locationInView(this));
    if (inside && isEnabled()) {
        setOn(!on_, true);
        sendActionsForControlEvents(ControlEventValueChanged);
    }
    Control::touchesEnded(touches, event);
}

}  // namespace platform
