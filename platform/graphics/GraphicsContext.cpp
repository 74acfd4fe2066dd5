/*
 * Records drawing calls as a list of operations and plays them back onto cairo. Colours are not
 * cairo state while recording; replay keeps its own stack of stroke and fill colours, pushed and
 * popped with each save and restore, and sets cairo's source only when a path is stroked or
 * filled.
 */
#include "platform/graphics/GraphicsContext.h"

#include <cmath>

#include "platform/graphics/Bitmap.h"

namespace platform {

void GraphicsContext::drawBitmap(std::shared_ptr<const Bitmap> bitmap, double x, double y, double w, double h) {
    // Holds a shared reference, so the bitmap lives as long as the operation is recorded.
    ops_.push_back({Op::DrawBitmap, {x, y, w, h}, std::move(bitmap)});
}

// Copies out the operations of one kind in recorded order; empty when none match.
std::vector<GraphicsContext::Operation> GraphicsContext::operations(Op kind) const {
    std::vector<Operation> out;
    for (const auto& o : ops_)
        if (o.op == kind) out.push_back(o);
    return out;
}

void GraphicsContext::replay(cairo_t* cr) const {
    struct Paint {
        double stroke[4] = {0, 0, 0, 1};
        double fill[4] = {0, 0, 0, 1};
    };
    std::vector<Paint> stack(1);
    // An outer save, so replay leaves cr as it found it whatever the operations change.
    cairo_save(cr);
    cairo_set_line_width(cr, 1.0);
    for (const auto& o : ops_) {
        const auto& v = o.values;
        switch (o.op) {
            case Op::SaveState:
                cairo_save(cr);
                stack.push_back(stack.back());
                break;
            case Op::RestoreState:
                // A restore with no matching save is ignored, so recorded operations never pop the
                // outer save.
                if (stack.size() > 1) {
                    cairo_restore(cr);
                    stack.pop_back();
                }
                break;
            case Op::SetStrokeColor:
                for (int i = 0; i < 4; ++i) stack.back().stroke[i] = v[i];
                break;
            case Op::SetFillColor:
                for (int i = 0; i < 4; ++i) stack.back().fill[i] = v[i];
                break;
            case Op::SetLineWidth: cairo_set_line_width(cr, v[0]); break;
            case Op::SetLineCap: {
                static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
                int i = static_cast<int>(v[0]);
                // An index outside 0 to 2 falls back to butt caps.
                cairo_set_line_cap(cr, caps[i >= 0 && i < 3 ? i : 0]);
                break;
            }
            case Op::MoveTo: cairo_move_to(cr, v[0], v[1]); break;
            case Op::LineTo: cairo_line_to(cr, v[0], v[1]); break;
            case Op::Arc:
                // cairo_arc sweeps by increasing angle, which with y down is clockwise on screen;
                // a flag of 0 sweeps the other way.
                if (v[5] != 0)
                    cairo_arc(cr, v[0], v[1], v[2], v[3], v[4]);
                else
                    cairo_arc_negative(cr, v[0], v[1], v[2], v[3], v[4]);
                break;
            case Op::Rect: cairo_rectangle(cr, v[0], v[1], v[2], v[3]); break;
            case Op::Ellipse:
                // An empty rect adds nothing, as scaling by zero would leave a matrix that cannot
                // be inverted. The unit circle is traced in scaled space; the restore drops the
                // scale but keeps the path, so a later stroke is drawn with an even width.
                if (v[2] > 0 && v[3] > 0) {
                    cairo_save(cr);
                    cairo_translate(cr, v[0] + v[2] / 2, v[1] + v[3] / 2);
                    cairo_scale(cr, v[2] / 2, v[3] / 2);
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                    cairo_restore(cr);
                }
                break;
            case Op::ClosePath: cairo_close_path(cr); break;
            case Op::StrokePath: {
                const auto& c = stack.back().stroke;
                cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
                cairo_stroke(cr);
                break;
            }
            case Op::FillPath: {
                const auto& c = stack.back().fill;
                cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
                cairo_fill(cr);
                break;
            }
            case Op::Translate: cairo_translate(cr, v[0], v[1]); break;
            case Op::Scale: cairo_scale(cr, v[0], v[1]); break;
            case Op::Rotate: cairo_rotate(cr, v[0]); break;
            case Op::DrawBitmap:
                // The bitmap is scaled from its own size to w by h at x, y; a null or empty bitmap
                // draws nothing.
                if (o.bitmap && o.bitmap->width() > 0 && o.bitmap->height() > 0) {
                    cairo_save(cr);
                    cairo_translate(cr, v[0], v[1]);
                    cairo_scale(cr, v[2] / o.bitmap->width(), v[3] / o.bitmap->height());
                    cairo_set_source_surface(cr, o.bitmap->surface(), 0, 0);
                    cairo_paint(cr);
                    cairo_restore(cr);
                }
                break;
        }
    }
    // Restores saves left open by the operations, then the outer one.
    for (; stack.size() > 1; stack.pop_back()) cairo_restore(cr);
    cairo_restore(cr);
}

}  // namespace platform
