#include "util/ImageRotation.h"

#include <cmath>
#include <numbers>

platform::Image imageRotatedByDegrees(const platform::Image& image, double degrees) {
    const auto source = image.bitmap();
    if (!source) return {};
    const int w = source->width();
    const int h = source->height();
    auto canvas = platform::Bitmap::create(w, h);
    if (!canvas) return {};
    // The phone turns by the angle, then a half turn and a mirror to undo its canvas drawing
    // pictures upside down; cairo draws them upright, so the turn alone gives the same picture.
    canvas->draw([&](cairo_t* cr) {
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_rotate(cr, degrees * std::numbers::pi / 180.0);
        cairo_set_source_surface(cr, source->surface(), -w / 2.0, -h / 2.0);
        cairo_paint(cr);
    });
    return platform::Image::withBitmap(std::move(canvas), 1.0);
}
