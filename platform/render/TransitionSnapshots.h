#pragma once
#include <memory>
#include <unordered_map>

#include "platform/graphics/Bitmap.h"

namespace platform {

class View;

// What a view showed before a layer transition began, for the frames that draw the transition:
// the view's part of the last frame drawn before it. A transition is added after the view has
// changed, so, as on the phone, the old look can only come from what was last on screen.
class TransitionSnapshots {
public:
    // A pixel rectangle of the frame.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The picture of `area` from the last frame drawn before the transition that began at
    // `since`, taken the first time that transition is drawn and kept while it runs; none when
    // no frame was drawn before it.
    std::shared_ptr<Bitmap> before(const View& view, double since, Area area);
    // Whether before() would take that picture from the last frame now.
    bool wouldTake(const View& view, double since) const;

    // Called before a frame is drawn, with whether any transition wouldTake() its picture: a
    // kept frame is about to be drawn over, so its windows are copied out only when one needs it.
    void frameBegins(bool needed);

    // Called once the windows of a frame shown at `time` are drawn (before the status bar and
    // alerts, which never move with a view): keeps a copy of them for the transitions of the next
    // frame and forgets those that this one no longer drew.
    void frameDrawn(const Bitmap& windows, double time);
    // The same for a frame that nothing draws on until the next frame begins (the renderer's own):
    // kept as it is, with a copy of only `covered`, the part the status bar and alerts are about
    // to be drawn over. Most frames begin no transition, and then nothing more is copied.
    void frameKept(std::shared_ptr<Bitmap> frame, double time, Area covered);

private:
    void forgetUndrawn(double time);

    struct Entry {
        double since = 0;
        std::shared_ptr<Bitmap> picture;
        bool drawn = false;
    };
    std::shared_ptr<Bitmap> previous_;  // the windows of the last frame, copied
    std::shared_ptr<Bitmap> kept_;      // or the last frame itself, with the overlays on it
    std::shared_ptr<Bitmap> covered_;   // and what its overlays cover
    Area coveredArea_;
    double previousTime_ = 0;
    std::unordered_map<const View*, Entry> entries_;
};

}  // namespace platform
