/*
 * Keeps a list of holes (rectangles, rounded rectangles and circles) punched out of a dim layer. A
 * point inside any hole makes the overlay report itself as not hit, so the touch falls through to
 * the views beneath; touches that do land on the dim part are passed to a weakly held delegate.
 */
#include "platform/kit/DimmedOverlay.h"

#include <cmath>

namespace platform {

DimmedOverlay::DimmedOverlay(Rect frame) : View(frame) { setBackgroundColor(Color::clear()); }

void DimmedOverlay::addHoleRect(Rect rect) { holes_.push_back({HoleShape::Rect, rect, 0}); }

void DimmedOverlay::addHoleRoundedRect(Rect rect, double cornerRadius) {
    holes_.push_back({HoleShape::RoundedRect, rect, cornerRadius});
}

void DimmedOverlay::addHoleCircle(Point center, double radius) {
    // A circle is stored as its bounding square, with the radius in cornerRadius; holeAt takes the
    // radius back out as half the square's width.
    holes_.push_back({HoleShape::Circle, {center.x - radius, center.y - radius, 2 * radius, 2 * radius}, radius});
}

long DimmedOverlay::holeAt(Point p) const {
    for (std::size_t i = 0; i < holes_.size(); ++i) {
        const auto& h = holes_[i];
        if (h.shape == HoleShape::Circle) {
            Point c = h.rect.center();
            if (std::hypot(p.x - c.x, p.y - c.y) <= h.rect.width() / 2) return static_cast<long>(i);
        } else if (h.rect.contains(p)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

bool DimmedOverlay::pointInside(Point p) const { return View::pointInside(p) && holeAt(p) < 0; }

void DimmedOverlay::touchesEnded(const Touches& touches, const Event&) {
    auto d = delegate_.lock();
    if (!d || touches.empty()) return;
    d->dimmedOverlayDidTapOutsideHoles(self<DimmedOverlay>());
}

}  // namespace platform
