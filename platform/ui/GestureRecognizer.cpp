/*
 * Drives a recognizer from the touch path: shouldReceiveTouch and shouldBegin gate it. setState
 * records the state and window location, sends the target-actions for Began, Changed, Ended and
 * Cancelled, then returns any finished state to Possible.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform {

void GestureRecognizer::addAction(std::function<void(GestureRecognizer&)> action) {
    // Each closure gets a fresh counter name under this owner, so no two are taken for the same
    // pair and both run.
    actions_.addClosure(this, std::to_string(++closures_),
                        [action = std::move(action)](const std::shared_ptr<GestureRecognizer>& g) {
                            if (g) action(*g);
                        },
                        1);
}

Point GestureRecognizer::locationInView(const View* view) const {
    // With no view the location stays in window coordinates.
    if (!view) return location_;
    return view->convertPointFromView(location_, nullptr);
}

bool GestureRecognizer::shouldReceiveTouch(const Touch& touch) {
    // Checked in order: disabled first, then a live delegate, then the filter; the first no ends
    // it.
    if (!enabled_) return false;
    if (auto d = delegate_.lock())
        if (!d->gestureRecognizerShouldReceiveTouch(*this, touch)) return false;
    if (shouldReceiveTouch_ && !shouldReceiveTouch_(*this, touch)) return false;
    return true;
}

bool GestureRecognizer::shouldBegin() {
    if (auto d = delegate_.lock()) return d->gestureRecognizerShouldBegin(*this);
    return true;
}

void GestureRecognizer::setState(State state, Point locationInWindow) {
    state_ = state;
    location_ = locationInWindow;
    if (state == State::Began || state == State::Changed || state == State::Ended || state == State::Cancelled)
        sendActions();
    // Failed sends no actions but is still reset, so the recognizer can start again on the next
    // touch.
    if (state == State::Ended || state == State::Cancelled || state == State::Failed) state_ = State::Possible;
}

void GestureRecognizer::sendActions() {
    // The actions see the state they were sent for; it returns to Possible afterwards.
    actions_.send(shared_from_this(), 1);
}

Point PanGestureRecognizer::translationInView(const View*) const { return translation_; }

void PanGestureRecognizer::setTranslation(Point translation, const View*) { translation_ = translation; }

Point PanGestureRecognizer::velocityInView(const View*) const { return velocity_; }

}  // namespace platform
