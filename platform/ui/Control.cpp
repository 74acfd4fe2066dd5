/*
 * Keeps a control's enabled, selected and highlighted states, calling stateDidChange on each real
 * change, and turns touches into control events sent to registered actions. A touch beginning
 * starts tracking; moves and the end test the first touch against the control to choose inside or
 * outside events.
 */
#include "platform/ui/Control.h"

namespace platform {

void Control::setEnabled(bool enabled) {
    // An unchanged value returns early, so stateDidChange fires only on a real change.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Disabling also clears the highlight, with one stateDidChange covering both.
    if (!enabled) highlighted_ = false;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::addAction(const void* owner, const std::string& name,
                        std::function<void(const std::shared_ptr<Control>&)> fn, unsigned events) {
    actions_.addClosure(owner, name, std::move(fn), events);
}

void Control::sendActionsForControlEvents(unsigned events) {
    actions_.send(self<Control>(), events);
}

std::shared_ptr<View> Control::hitTest(Point point) {
    // A disabled control and all its subviews take no touches.
    if (!enabled_) return nullptr;
    return View::hitTest(point);
}

void Control::touchesBegan(const Touches&, const Event&) {
    if (!enabled_) return;
    // Holds the control alive while its actions run, even if one of them releases it.
    auto keep = shared_from_this();
    tracking_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
}

void Control::touchesMoved(const Touches& touches, const Event&) {
    if (!tracking_ || touches.empty()) return;
    bool inside = pointInside(touches.front().locationInView(this));
    setHighlighted(inside);
    sendActionsForControlEvents(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(const Touches& touches, const Event&) {
    if (!tracking_) return;
    auto keep = shared_from_this();
    tracking_ = false;
    setHighlighted(false);
    // With no touch given, the end counts as inside and sends TouchUpInside.
    bool inside = touches.empty() || pointInside(touches.front().locationInView(this));
    // A control disabled while tracking still loses its highlight but sends no touch-up event.
    if (enabled_) sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const Touches&, const Event&) {
    if (!tracking_) return;
    auto keep = shared_from_this();
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace platform
