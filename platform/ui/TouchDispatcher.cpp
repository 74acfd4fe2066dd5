/*
 * Follows one finger through a window. touchDown hit-tests, collects gesture recognizers from the
 * hit view outwards and picks the innermost enabled scroll view. touchMove decides, the first time
 * the finger passes kSlop, whether a pan, that scroll view or the hit view gets the drag. touchUp
 * ends the winner or, for a finger that never moved, fires the first tap recognizer that agrees to
 * begin. The fields carry state between these calls: touchDown resets them, and touchMove and
 * touchUp do nothing while tracking_ is false. The hit view receives touchesCancelled at most once
 * per touch.
 */
#include "platform/ui/TouchDispatcher.h"

#include <cmath>

#include "platform/foundation/Process.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/QueuedAlert.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace platform {

Touch TouchDispatcher::makeTouch(Window& window, Point p, Touch::Phase phase) const {
    Touch t;
    t.view = hit_;
    t.window = window.self<Window>();
    t.locationInWindow = p;
    // touchDown sets last_ before building the Began touch, so its previous location equals its
    // location.
    t.previousLocationInWindow = last_;
    t.phase = phase;
    t.timestamp = mainLoop().now();
    return t;
}

std::shared_ptr<View> TouchDispatcher::touchDown(Window& window, Point p) {
    // An alert or sheet on screen takes every touch; the app sees none.
    if (QueuedAlert::visibleAlert()) {
        // With tracking off, this finger's later moves and lift are ignored.
        tracking_ = false;
        return nullptr;
    }
    // Layout runs first so that hit testing uses current frames.
    window.layoutIfNeeded();
    auto hit = window.hitTest(p);
    tracking_ = true;
    hit_ = hit;
    candidates_.clear();
    pan_.reset();
    scroll_.reset();
    scrolling_ = false;
    moved_ = false;
    viewTouchesCancelled_ = false;
    start_ = last_ = p;
    lastTime_ = mainLoop().now();
    // With no hit view, tracking stays on, but there are no candidates and no scroll view, so
    // later calls find nothing to drive.
    if (!hit) return nullptr;

    Touch touch = makeTouch(window, p, Touch::Phase::Began);
    auto control = std::dynamic_pointer_cast<Control>(hit);
    // A text view takes the focus on a tap, as if it had a tap gesture of its own.
    const bool ownTap = control || std::dynamic_pointer_cast<TextView>(hit);
    // Walking from the hit view up to the root puts the innermost recognizers first in
    // candidates_, and the first willing one wins later.
    for (auto v = hit; v; v = v->superview()) {
        for (auto& g : v->gestureRecognizers()) {
            // A control's own tap wins over the tap gestures of the views around it.
            if (ownTap && v != hit && std::dynamic_pointer_cast<TapGestureRecognizer>(g)) continue;
            if (g->shouldReceiveTouch(touch)) candidates_.push_back(g);
        }
        // The first enabled scroll view met going outwards is chosen, unless the hit view is a
        // control that tracks drags, in which case no scroll view is chosen.
        if (!scroll_ && !(control && control->tracksDrags())) {
            auto sv = std::dynamic_pointer_cast<ScrollView>(v);
            if (sv && sv->isScrollEnabled()) scroll_ = sv;
        }
    }
    // touchesBegan is delivered even if a recognizer later claims the touch; cancelViewTouches is
    // what takes it back.
    hit->touchesBegan({touch}, Event{touch.timestamp});
    return hit;
}

void TouchDispatcher::cancelViewTouches(Window& window, Point p) {
    if (viewTouchesCancelled_) return;
    viewTouchesCancelled_ = true;
    if (auto hit = hit_.lock()) {
        Touch t = makeTouch(window, p, Touch::Phase::Cancelled);
        hit->touchesCancelled({t}, Event{t.timestamp});
    }
}

void TouchDispatcher::touchMove(Window& window, Point p) {
    if (!tracking_) return;
    double dx = p.x - start_.x, dy = p.y - start_.y;
    // Example: a finger going from (0,0) to (6,8) travels exactly 10 and is still a tap; at (6,9)
    // it travels about 10.8 and becomes a drag.
    if (!moved_ && std::hypot(dx, dy) > kSlop) {
        moved_ = true;
        for (auto& g : candidates_) {
            auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(g);
            if (!pan) continue;
            // Asked whether to begin, a pan's delegate may look at which way the finger went.
            pan->setTranslationInWindow({dx, dy}, {});
            // Only the first pan whose shouldBegin agrees is used; the other candidates get
            // nothing for this touch.
            if (pan->shouldBegin()) {
                pan_ = pan;
                break;
            }
        }
        if (pan_) {
            pan_->setState(GestureRecognizer::State::Began, p);
            // A pan that does not cancel touches leaves the hit view uncancelled, but touchMove's
            // pan branch no longer sends it moves.
            if (pan_->cancelsTouchesInView()) cancelViewTouches(window, p);
        } else if (scroll_) {
            scrolling_ = true;
            cancelViewTouches(window, p);
            scroll_->beginDragging();
            // The first drag step covers the whole distance from the start point, so the movement
            // inside the slop is not lost.
            scroll_->dragBy(dx, dy);
        }
        // lastTime_ keeps its touchDown value here, so the next velocity is measured from
        // touchDown.
        last_ = p;
        return;
    }
    double now = mainLoop().now();
    if (pan_) {
        // Flooring dt at 1 ms avoids division by zero; for example, 5 points between events with
        // the same timestamp gives 5000 points per second.
        double dt = std::max(1e-3, now - lastTime_);
        pan_->setTranslationInWindow({dx, dy}, {(p.x - last_.x) / dt, (p.y - last_.y) / dt});
        pan_->setState(GestureRecognizer::State::Changed, p);
    } else if (scrolling_) {
        scroll_->dragBy(p.x - last_.x, p.y - last_.y);
    } else if (auto hit = hit_.lock(); hit && !viewTouchesCancelled_) {
        Touch t = makeTouch(window, p, Touch::Phase::Moved);
        hit->touchesMoved({t}, Event{t.timestamp});
    }
    last_ = p;
    lastTime_ = now;
}

void TouchDispatcher::touchUp(Window& window, Point p) {
    if (!tracking_) return;
    tracking_ = false;
    // Keeps the window alive while recognizer actions and touchesEnded run.
    auto keepWindow = window.self<Window>();
    if (pan_) {
        // The final translation is measured from the start point, and the velocity is given as
        // zero.
        pan_->setTranslationInWindow({p.x - start_.x, p.y - start_.y}, {});
        pan_->setState(GestureRecognizer::State::Ended, p);
    } else if (scrolling_) {
        scroll_->endDragging();
    } else {
        std::shared_ptr<GestureRecognizer> tap;
        // A finger that passed the slop never counts as a tap.
        if (!moved_) {
            for (auto& g : candidates_) {
                if (std::dynamic_pointer_cast<TapGestureRecognizer>(g) && g->shouldBegin()) {
                    tap = g;
                    break;
                }
            }
        }
        if (tap) {
            tap->setState(GestureRecognizer::State::Ended, p);
            if (tap->cancelsTouchesInView()) cancelViewTouches(window, p);
        }
        // A text view takes focus here; a tap recognizer that cancels touches prevents that.
        if (auto hit = hit_.lock(); hit && !viewTouchesCancelled_) {
            Touch t = makeTouch(window, p, Touch::Phase::Ended);
            hit->touchesEnded({t}, Event{t.timestamp});
        }
    }
    // hit_ and moved_ keep their values until the next touchDown resets them.
    candidates_.clear();
    pan_.reset();
    scroll_.reset();
    scrolling_ = false;
}

}  // namespace platform
