/*
 * Maps a drawer side to the pane's unit travel and builds the three drawer effects. Each effect
 * scales its change by closedFraction, clamped to 0..1, so the change is full while closed and
 * gone once open.
 */
#include "platform/kit/PaneStyler.h"

#include <algorithm>

#include "platform/ui/View.h"

namespace platform {

Point paneTravel(PaneDirection direction) {
    switch (direction) {
        case PaneDirectionTop: return {0, 1};
        case PaneDirectionLeft: return {1, 0};
        case PaneDirectionBottom: return {0, -1};
        case PaneDirectionRight: return {-1, 0};
        // None, All or any mix of bits has no travel.
        default: return {0, 0};
    }
}

std::shared_ptr<PaneStyler> PaneStyler::make(Kind kind) {
    switch (kind) {
        case Kind::Scale: return std::make_shared<ScaleStyler>();
        case Kind::Fade: return std::make_shared<FadeStyler>();
        case Kind::Parallax: return std::make_shared<ParallaxStyler>();
    }
    // Reached only for a value outside the three kinds.
    return nullptr;
}

void ScaleStyler::style(View& drawerView, PaneDirection, double closedFraction, double) const {
    // At closedFraction 0.5 the scale is 1 − 0.1 × 0.5 = 0.95.
    const double scale = 1.0 - (1.0 - kClosedScale) * std::clamp(closedFraction, 0.0, 1.0);
    drawerView.layer().setTransform(Transform3D::scale(drawerView.layer().transform(), scale, scale, 1));
}

void FadeStyler::style(View& drawerView, PaneDirection, double closedFraction, double) const {
    const double alpha = 1.0 - (1.0 - kClosedAlpha) * std::clamp(closedFraction, 0.0, 1.0);
    // Multiplies the current alpha instead of setting it, so it combines with alpha applied
    // before.
    drawerView.setAlpha(drawerView.alpha() * alpha);
}

void ParallaxStyler::style(View& drawerView, PaneDirection direction, double closedFraction, double reach) const {
    const Point travel = paneTravel(direction);
    // The shift runs against the travel: for Left with reach 300, fully closed gives x = −105.
    const double shift = -kClosedShift * reach * std::clamp(closedFraction, 0.0, 1.0);
    drawerView.layer().setTransform(
        Transform3D::translate(drawerView.layer().transform(), travel.x * shift, travel.y * shift, 0));
}

}  // namespace platform
