/*
 * Places and draws bitmaps for the painters: `image` fits a picture into a box by its content
 * mode, draws it whole or as nine cap-inset pieces, and optionally turns it into a mask for a tint
 * colour or a black/white shade. Missing named pictures become a labelled grey placeholder, whose
 * label goes through `text`, which also adds the layout's missing glyphs to the frame's counters.
 * `placed` picks the target rectangle, `drawPicture` splits it, and `drawPiece` does the cairo
 * work for each piece.
 */
#include <algorithm>

#include "platform/render/Painters.h"

namespace platform::painters {
namespace {

// Where a picture of `size` goes in `box` for a content mode.
Rect placed(const Size& size, const Rect& box, ContentMode mode) {
    // Fill modes return the box itself, the two aspect modes scale, and every other mode keeps the
    // picture's own size and only positions it. Example: a 100×50 picture in a 200×200 box has sx
    // 2 and sy 4, so Fit gives 200×100 at y +50 and Fill gives 400×200 at x −100.
    double w = size.width, h = size.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return box;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            double sx = box.width() / w, sy = box.height() / h;
            double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return {box.midX() - w * s / 2, box.midY() - h * s / 2, w * s, h * s};
        }
        default: break;
    }
    // Start centred on both axes; the edge modes then move one or both coordinates, and any other
    // mode stays centred.
    double x = box.midX() - w / 2, y = box.midY() - h / 2;
    switch (mode) {
        case ContentMode::Top: y = box.y(); break;
        case ContentMode::Bottom: y = box.maxY() - h; break;
        case ContentMode::Left: x = box.x(); break;
        case ContentMode::Right: x = box.maxX() - w; break;
        case ContentMode::TopLeft: x = box.x(), y = box.y(); break;
        case ContentMode::TopRight: x = box.maxX() - w, y = box.y(); break;
        case ContentMode::BottomLeft: x = box.x(), y = box.maxY() - h; break;
        case ContentMode::BottomRight: x = box.maxX() - w, y = box.maxY() - h; break;
        default: break;
    }
    return {x, y, w, h};
}

// One piece of the bitmap (pixels `from`) stretched over `to` (points).
void drawPiece(cairo_t* cr, cairo_surface_t* surface, const Rect& from, const Rect& to) {
    // An empty piece would give a zero divisor in the scale below, so it is skipped.
    if (from.isEmpty() || to.isEmpty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, to.x(), to.y(), to.width(), to.height());
    cairo_clip(cr);
    cairo_translate(cr, to.x(), to.y());
    // After the translate and scale, `from`'s pixels map exactly onto `to`; the clip keeps
    // neighbouring pixels of the bitmap out.
    cairo_scale(cr, to.width() / from.width(), to.height() / from.height());
    cairo_set_source_surface(cr, surface, -from.x(), -from.y());
    // PAD repeats the edge pixels past the piece, so filtering does not fade the seams between
    // nine pieces to transparent.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The picture's pixels over `box`: whole, or in nine pieces whose corners keep their size when
// it has cap insets.
void drawPicture(cairo_t* cr, const Image& picture, const Rect& box) {
    cairo_surface_t* surface = picture.bitmap()->surface();
    // The bitmap's size is in pixels, while cap insets are in points, so `s` turns them into
    // pixels.
    double pw = picture.bitmap()->width(), ph = picture.bitmap()->height(), s = picture.scale();
    EdgeInsets caps = picture.capInsets();
    if (caps == EdgeInsets{}) return drawPiece(cr, surface, {0, 0, pw, ph}, box);
    // `fx`/`fy` are pixel edges in the bitmap and `tx`/`ty` are point edges in the box; only the
    // middle row and column stretch. Example: a left cap of 10 at scale 2 ends at pixel 20 and at
    // box.minX() + 10.
    const double fx[4] = {0, caps.left * s, pw - caps.right * s, pw};
    const double fy[4] = {0, caps.top * s, ph - caps.bottom * s, ph};
    const double tx[4] = {box.minX(), box.minX() + caps.left, box.maxX() - caps.right, box.maxX()};
    const double ty[4] = {box.minY(), box.minY() + caps.top, box.maxY() - caps.bottom, box.maxY()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            drawPiece(cr, surface, {fx[col], fy[row], fx[col + 1] - fx[col], fy[row + 1] - fy[row]},
                      {tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]});
}

}  // namespace

void image(PaintContext& pc, const Image& picture, const Rect& box, ContentMode mode, std::optional<Color> tint,
           double shade) {
    // A missing picture with no name draws nothing.
    if (box.isEmpty()) return;
    if (picture.isEmpty()) {
        if (!picture.name().empty()) placeholder(pc, picture.name(), box);
        return;
    }
    Size size = picture.size();
    if (size.width <= 0 || size.height <= 0) return;
    // Cap-inset pictures always fill the whole box; the content mode applies only to plain ones.
    Rect target = picture.capInsets() == EdgeInsets{} ? placed(size, box, mode) : box;
    cairo_t* cr = pc.cr;
    // A tint is ignored for pictures that ask to keep their own colours, though a shade still
    // applies.
    bool template_ = tint && picture.renderingMode() != Image::RenderingMode::AlwaysOriginal;
    if (!template_ && shade == 0) return drawPicture(cr, picture, target);
    // Tinted or shaded: the picture becomes a mask.
    cairo_push_group(cr);
    drawPicture(cr, picture, target);
    cairo_pattern_t* shape = cairo_pop_group(cr);
    cairo_save(cr);
    if (template_) {
        setSource(cr, *tint);
        cairo_mask(cr, shape);
    } else {
        cairo_set_source(cr, shape);
        cairo_paint(cr);
    }
    if (shade != 0) {
        // Positive shade lays black and negative lays white, at alpha |shade|, masked so
        // transparent pixels stay untouched.
        cairo_set_source_rgba(cr, shade > 0 ? 0 : 1, shade > 0 ? 0 : 1, shade > 0 ? 0 : 1, std::abs(shade));
        cairo_mask(cr, shape);
    }
    cairo_restore(cr);
    cairo_pattern_destroy(shape);
}

void placeholder(PaintContext& pc, const std::string& name, const Rect& box) {
    cairo_t* cr = pc.cr;
    cairo_save(cr);
    cairo_rectangle(cr, box.x(), box.y(), box.width(), box.height());
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0.92, 0.92, 0.94, 1);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0.7, 0.7, 0.75, 1);
    cairo_set_line_width(cr, kHairline);
    // Inset by a quarter point so the half-point hairline lies wholly inside the clip.
    cairo_rectangle(cr, box.x() + 0.25, box.y() + 0.25, box.width() - 0.5, box.height() - 0.5);
    cairo_move_to(cr, box.minX(), box.minY());
    cairo_line_to(cr, box.maxX(), box.maxY());
    cairo_move_to(cr, box.maxX(), box.minY());
    cairo_line_to(cr, box.minX(), box.maxY());
    cairo_stroke(cr);
    TextStyle style;
    // The label's font size is 30% of the box height, kept between 4 and 10 points.
    style.font = Font::systemFont(std::clamp(box.height() * 0.3, 4.0, 10.0));
    style.color = Color::rgba(0.35, 0.35, 0.4);
    style.alignment = TextAlignment::Center;
    style.lines = 2;
    style.lineBreak = LineBreakMode::TruncatingMiddle;
    // The layout width matches the box inset by 1 point on each side used just below.
    TextLayout label(name, style, box.width() - 2);
    text(pc, label, box.insetBy(1, 0), TextLayout::Vertical::Center);
    cairo_restore(cr);
}

void text(PaintContext& pc, const TextLayout& layout, const Rect& box, TextLayout::Vertical vertical) {
    layout.draw(pc.cr, box, vertical);
    // Missing glyphs are counted only when the frame collects stats.
    if (pc.stats) pc.stats->unknownGlyphs += layout.unknownGlyphs();
}

}  // namespace platform::painters
