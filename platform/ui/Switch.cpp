#include "platform/ui/Switch.h"

namespace platform {

Switch::Switch() : Control(Rect{0, 0, 51, 31}) {}

Switch::Switch(Rect frame) : Control(Rect{frame.x(), frame.y(), 51, 31}) {}

void Switch::touchesEnded(const Touches& touches, const Event& event) {
    auto keep = shared_from_this();
    bool inside = touches.empty() || pointInside(touches.front().locationInView(this));
    if (inside && isEnabled()) {
        on_ = !on_;
        sendActionsForControlEvents(ControlEventValueChanged);
    }
    Control::touchesEnded(touches, event);
}

}  // namespace platform
