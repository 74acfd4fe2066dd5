/*
 * Reads and writes single parts of a view's frame and size. Every setter reads the current frame,
 * replaces one part and writes the whole frame back, so the other parts are kept. The right and
 * bottom setters move the view and leave its size alone. The fitting rule shrinks a size in
 * proportion to bound it by a maximum.
 */
#include "util/ViewGeometry.h"

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::View;

Point originS(const View& view) { return view.frame().origin; }
void setOriginS(View& view, Point origin) { view.setFrame({origin, view.frame().size}); }
Size sizeS(const View& view) { return view.frame().size; }
void setSizeS(View& view, Size size) { view.setFrame({view.frame().origin, size}); }

namespace {
// Reads the frame, changes one part of it, writes it back in one step.
template <class Change>
void changeFrame(View& view, Change change) {
    // The frame is copied, changed and set in a single setFrame call, so the view never holds a
    // half-changed frame.
    Rect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}
}  // namespace

double leftS(const View& view) { return view.frame().x(); }
void setLeftS(View& view, double x) { changeFrame(view, [&](Rect& f) { f.origin.x = x; }); }
double topS(const View& view) { return view.frame().y(); }
void setTopS(View& view, double y) { changeFrame(view, [&](Rect& f) { f.origin.y = y; }); }
double widthS(const View& view) { return view.frame().width(); }
void setWidthS(View& view, double width) { changeFrame(view, [&](Rect& f) { f.size.width = width; }); }
double heightS(const View& view) { return view.frame().height(); }
void setHeightS(View& view, double height) { changeFrame(view, [&](Rect& f) { f.size.height = height; }); }

double rightS(const View& view) { return view.frame().x() + view.frame().width(); }
// For example, width 100 and setRightS(300) move the left edge to 200.
void setRightS(View& view, double right) { setLeftS(view, right - view.frame().width()); }

double bottomS(const View& view) { return view.frame().y() + view.frame().height(); }
void setBottomS(View& view, double bottom) { setTopS(view, bottom - view.frame().height()); }

Point topRightS(const View& view) { return {rightS(view), topS(view)}; }
Point bottomLeftS(const View& view) { return {leftS(view), bottomS(view)}; }
Point bottomRightS(const View& view) { return {rightS(view), bottomS(view)}; }

void moveBy(View& view, Point delta) {
    // This works on the centre, so the frame moves by the same offset whatever its size.
    Point center = view.center();
    view.setCenter({center.x + delta.x, center.y + delta.y});
}

void scaleBy(View& view, double factor) {
    Size size = view.frame().size;
    // Goes through setSizeS, so the origin stays put and the view grows or shrinks towards its
    // bottom right.
    setSizeS(view, {size.width * factor, size.height * factor});
}

Size sizeFittingIn(Size current, Size maximum) {
    double w = current.width, h = current.height;
    // A zero height is skipped, which avoids dividing by zero. The ratio k is below 1 here, so the
    // size only ever shrinks.
    if (h != 0 && h > maximum.height) {
        double k = maximum.height / h;
        w *= k;
        h *= k;
    }
    // The width check runs on the size left after the height step. For example, 200×100 into
    // 150×150 leaves the height alone, then k = 0.75 gives 150×75. A width exactly at the maximum
    // gives k = 1, which changes nothing.
    if (w != 0 && w >= maximum.width) {
        double k = maximum.width / w;
        w *= k;
        h *= k;
    }
    return {w, h};
}

void fitInSize(View& view, Size size) { setSizeS(view, sizeFittingIn(view.frame().size, size)); }
