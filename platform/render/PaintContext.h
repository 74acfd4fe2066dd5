#pragma once
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {

// What one frame counted while it was drawn.
struct RenderStats {
    int viewsDrawn = 0;
    // Characters drawn as boxes because the face has no glyph for them; a correct frame has none.
    int unknownGlyphs = 0;
};

// What every painter gets: the cairo context (user units are points), the time the frame shows,
// and the frame's counters.
struct PaintContext {
    cairo_t* cr = nullptr;
    double now = 0;
    RenderStats* stats = nullptr;
};

inline void setSource(cairo_t* cr, const Color& c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

// A rectangle with round corners as the current path (a plain rectangle for radius 0).
inline void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    const double pi = 3.14159265358979323846;
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// A hairline one device pixel thick at twice the scale: half a point.
inline constexpr double kHairline = 0.5;

}  // namespace platform
