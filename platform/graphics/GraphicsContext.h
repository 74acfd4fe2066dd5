#pragma once
#include <cairo.h>

#include <memory>
#include <vector>

namespace platform {

class Bitmap;

// A drawing context that records what a drawRect-style view draws (the phone's CGContext and
// bezier paths), so tests can read the operations and the renderer can replay them with cairo.
// Angles are radians; `clockwise` means clockwise on screen (y grows downwards).
class GraphicsContext {
public:
    enum class Op {
        SaveState, RestoreState, SetStrokeColor, SetFillColor, SetLineWidth, SetLineCap,
        MoveTo, LineTo, Arc, Rect, Ellipse, ClosePath, StrokePath, FillPath, Translate, Scale, Rotate,
        DrawBitmap
    };
    enum class LineCap { Butt, Round, Square };
    struct Operation {
        Op op;
        std::vector<double> values;  // Arc: cx, cy, radius, start, end, clockwise (1/0)
        std::shared_ptr<const Bitmap> bitmap;
    };

    void saveState() { add(Op::SaveState); }
    void restoreState() { add(Op::RestoreState); }
    void setStrokeColor(double r, double g, double b, double a) { add(Op::SetStrokeColor, {r, g, b, a}); }
    void setFillColor(double r, double g, double b, double a) { add(Op::SetFillColor, {r, g, b, a}); }
    void setLineWidth(double w) { add(Op::SetLineWidth, {w}); }
    void setLineCap(LineCap cap) { add(Op::SetLineCap, {double(static_cast<int>(cap))}); }
    void moveTo(double x, double y) { add(Op::MoveTo, {x, y}); }
    void addLineTo(double x, double y) { add(Op::LineTo, {x, y}); }
    void addArc(double cx, double cy, double radius, double start, double end, bool clockwise) {
        add(Op::Arc, {cx, cy, radius, start, end, clockwise ? 1.0 : 0.0});
    }
    void addRect(double x, double y, double w, double h) { add(Op::Rect, {x, y, w, h}); }
    void addEllipseInRect(double x, double y, double w, double h) { add(Op::Ellipse, {x, y, w, h}); }
    void closePath() { add(Op::ClosePath); }
    void strokePath() { add(Op::StrokePath); }
    void fillPath() { add(Op::FillPath); }
    void translate(double x, double y) { add(Op::Translate, {x, y}); }
    void scale(double sx, double sy) { add(Op::Scale, {sx, sy}); }
    void rotate(double radians) { add(Op::Rotate, {radians}); }
    void drawBitmap(std::shared_ptr<const Bitmap> bitmap, double x, double y, double w, double h);

    const std::vector<Operation>& operations() const { return ops_; }
    std::vector<Operation> operations(Op kind) const;
    void clear() { ops_.clear(); }
    // Plays the operations onto a cairo context (stroke black, fill black, width 1 at the start).
    void replay(cairo_t* cr) const;

private:
    void add(Op op, std::vector<double> values = {}) { ops_.push_back({op, std::move(values), nullptr}); }
    std::vector<Operation> ops_;
};

}  // namespace platform
