#pragma once
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/render/PaintContext.h"
#include "platform/render/Presentation.h"
#include "platform/render/TransitionSnapshots.h"
#include "platform/ui/View.h"

namespace platform {

// Draws what the phone's screen shows: the windows of the current Process with their view trees,
// the status bar, and the alert or action sheet in front, at `scale` pixels per point (a 320x568
// screen at 2x is 640x1136 pixels). Views are read, never changed, except for the layout pass the
// phone also runs before it draws. A layer transition shows the view's old look leaving, taken
// from the last frame this renderer drew before the transition began. Main thread only.
class Renderer {
public:
    static constexpr double kScale = 2;

    explicit Renderer(double scale = kScale) : scale_(scale) {}

    // The whole screen (the Device's size) into a bitmap of its own (the last frame's, once no one
    // else holds that, else a new one), or into `target` (of any size: the screen is drawn at its
    // top left).
    std::shared_ptr<Bitmap> renderScreen();
    void renderScreen(Bitmap& target);
    // One view and its subviews alone, at the top left of a bitmap of the view's size.
    std::shared_ptr<Bitmap> renderView(View& view);

    // What the last frame counted.
    const RenderStats& stats() const { return stats_; }
    double scale() const { return scale_; }

private:
    void beginFrame();
    bool beginsTransition(const Presentation& presentation, const View& view) const;
    void drawScreen(Bitmap& target);
    TransitionSnapshots::Area overlaidArea(const Bitmap& target) const;
    void drawWindows(cairo_t* cr, const Presentation& presentation);
    void drawOverScreen(cairo_t* cr, double now);
    void drawView(PaintContext& pc, const Presentation& presentation, View& view);
    void drawLook(PaintContext& pc, const Presentation& presentation, View& view, const ViewPresentation& p,
                  double alpha);
    std::shared_ptr<Bitmap> leavingLook(cairo_t* cr, const View& view, const ViewPresentation& p);
    double scale_;
    RenderStats stats_;
    TransitionSnapshots snapshots_;
    std::shared_ptr<Bitmap> frame_;
    bool drawingScreen_ = false;
};

}  // namespace platform
