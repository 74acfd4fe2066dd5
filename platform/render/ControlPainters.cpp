/*
 * Paints the switch and slider controls with cairo, from their state and a fraction that may fall
 * between its ends. Both painters wrap their drawing in beginFaded and endFaded. These must come
 * as a pair with the same enabled flag so the save, the optional group and the restore balance.
 * knob draws the white thumb that both controls share.
 */
#include <algorithm>
#include <cmath>

#include "platform/render/Painters.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"

namespace platform::painters {
namespace {

constexpr double kPi = 3.14159265358979323846;
const Color kSwitchGreen = Color::rgb255(76, 217, 100);
const Color kSwitchBorder = Color::rgb255(229, 229, 234);
const Color kSliderTrack = Color::rgb255(183, 183, 183);

// Blends each channel linearly, alpha included: t = 0 gives a, t = 1 gives b, and 0.5 gives the
// midpoint.
Color mix(const Color& a, const Color& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A white disc with the soft shadow and hairline rim of the phone's knobs.
void knob(cairo_t* cr, Point centre, double radius) {
    // The shadow is a disc half a point larger and 1.5 points lower at 12% black. It is drawn
    // first, so the knob covers all of it except the lower edge.
    cairo_arc(cr, centre.x, centre.y + 1.5, radius + 0.5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_fill(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    // The path is kept so the rim strokes the same circle that was filled.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
    cairo_set_line_width(cr, kHairline);
    cairo_stroke(cr);
}

// A disabled control shows at half strength.
void beginFaded(cairo_t* cr, bool enabled) {
    cairo_save(cr);
    // The group collects the whole control so it can be faded once as a single picture. Without
    // it, overlapping parts would each be faded on their own and show through one another.
    if (!enabled) cairo_push_group(cr);
}
void endFaded(cairo_t* cr, bool enabled) {
    if (!enabled) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.5);
    }
    cairo_restore(cr);
}

}  // namespace

void switchControl(PaintContext& pc, Switch& view, const Rect& bounds, double on) {
    cairo_t* cr = pc.cr;
    // on is the knob's travel, from 0 (off) to 1 (on). Values in between blend the track colours
    // and the knob position.
    on = std::clamp(on, 0.0, 1.0);
    const Rect track{bounds.x(), bounds.y(), Switch::kWidth, Switch::kHeight};
    const Color tint = view.onTintColor().value_or(kSwitchGreen);
    beginFaded(cr, view.isEnabled());
    // The track is inset by half the 1.5 line width, so the stroke stays inside it.
    roundedRectPath(cr, track.insetBy(0.75, 0.75), track.height() / 2);
    setSource(cr, mix(Color::white(), tint, on));
    cairo_fill_preserve(cr);
    setSource(cr, mix(kSwitchBorder, tint, on));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // For a track height h, the radius is h/2 - 2, and the knob's centre runs from x + 2 + r to
    // maxX - 2 - r as on goes from 0 to 1.
    const double radius = track.height() / 2 - 2;
    const double left = track.x() + 2 + radius, right = track.maxX() - 2 - radius;
    knob(cr, {left + (right - left) * on, track.midY()}, radius);
    endFaded(cr, view.isEnabled());
}

void slider(PaintContext& pc, Slider& view, const Rect& bounds, double fraction) {
    cairo_t* cr = pc.cr;
    // The view gives the thumb in its own bounds; shifting by this paint's bounds minus the view's
    // bounds moves it to where the drawing happens.
    const Rect thumb =
        view.thumbRectForFraction(fraction).offsetBy(bounds.x() - view.bounds().x(), bounds.y() - view.bounds().y());
    const double y = thumb.midY() - Slider::kTrackHeight / 2;
    beginFaded(cr, view.isEnabled());
    // The minimum track runs from the left edge to the thumb's centre, and the maximum track from
    // there to the right edge.
    roundedRectPath(cr, {bounds.x(), y, thumb.midX() - bounds.x(), Slider::kTrackHeight}, Slider::kTrackHeight / 2);
    setSource(cr, view.minimumTrackTintColor().value_or(view.tintColor()));
    cairo_fill(cr);
    roundedRectPath(cr, {thumb.midX(), y, bounds.maxX() - thumb.midX(), Slider::kTrackHeight},
                    Slider::kTrackHeight / 2);
    setSource(cr, view.maximumTrackTintColor().value_or(kSliderTrack));
    cairo_fill(cr);
    const Image& picture = view.thumbImage();
    // An image with a name but no pixels still takes this path, drawn at the thumb's size. Only a
    // thumb image with neither pixels nor a name falls back to the knob.
    if (!picture.isEmpty() || !picture.name().empty()) {
        Size s = picture.isEmpty() ? thumb.size : picture.size();
        image(pc, picture, {thumb.midX() - s.width / 2, thumb.midY() - s.height / 2, s.width, s.height},
              ContentMode::Center);
    } else {
        knob(cr, thumb.center(), thumb.width() / 2);
    }
    endFaded(cr, view.isEnabled());
}

}  // namespace platform::painters
