#pragma once
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace platform {

// How a view looks at one moment: its model values, or, while an animation runs, the values on
// the way from where it started (the model already holds where it ends).
struct ViewPresentation {
    Rect frame;
    Point boundsOrigin;
    double alpha = 1;
    std::optional<Color> backgroundColor;
    AffineTransform transform;  // about the anchor point, as the layer applies it
    double cornerRadius = 0;
    // A layer transition under way: the view's new look comes in by `shift` and `fade` while what
    // it showed before (drawn from the last frame) goes by `leavingShift`, beneath the new look or,
    // for a reveal, above it.
    struct Transition {
        double since = 0;       // when it began: which transition this is
        Point shift;
        double fade = 1;        // the new look's opacity
        Point leavingShift;
        bool leavingAbove = false;
    };
    std::optional<Transition> transition;
    std::optional<double> value;  // a control's value on its way (a switch's knob, a slider's thumb)
};

// The presentation values of every view for the frame drawn at `now`: the property animations of
// animation blocks (eased in and out) and the layer's own animations (transitions, rotations,
// fades).
class Presentation {
public:
    explicit Presentation(double now);
    ViewPresentation of(const View& view) const;
    double now() const { return now_; }

    // The platform's default curve: slow at both ends.
    static double ease(double t) { return t * t * (3 - 2 * t); }

private:
    void applyLayerAnimations(const View& view, ViewPresentation& p) const;
    double now_;
    std::unordered_map<const View*, std::vector<PropertyAnimation>> running_;
};

}  // namespace platform
