#pragma once
#include <memory>

#include "platform/ui/Geometry.h"

namespace platform {

class View;

// One bit per side a drawer can lie under the pane; a set of them is an unsigned bit set.
enum PaneDirection : unsigned {
    PaneDirectionNone = 0,
    PaneDirectionTop = 1u << 0,
    PaneDirectionLeft = 1u << 1,
    PaneDirectionBottom = 1u << 2,
    PaneDirectionRight = 1u << 3,
    PaneDirectionAll = 0xFu,
};

// Which way the pane travels to reveal the drawer of `direction` (unit steps: Left moves it right).
Point paneTravel(PaneDirection direction);

// A visual effect on a drawer's view while the pane uncovers it. Effects are applied afresh on
// every move, after the view was put back to its plain look, so any mix of them composes and
// removing one leaves no trace.
class PaneStyler {
public:
    enum class Kind { Scale, Fade, Parallax };

    static std::shared_ptr<PaneStyler> make(Kind kind);
    virtual ~PaneStyler() = default;
    virtual Kind kind() const = 0;

    // `closedFraction` is 1 while the pane covers the drawer and 0 once it is fully open;
    // `reach` is how far the pane travels in `direction`.
    virtual void style(View& drawerView, PaneDirection direction, double closedFraction, double reach) const = 0;
};

// The drawer grows from a little smaller to its full size as the pane opens.
class ScaleStyler : public PaneStyler {
public:
    static constexpr double kClosedScale = 0.9;
    Kind kind() const override { return Kind::Scale; }
    void style(View& drawerView, PaneDirection direction, double closedFraction, double reach) const override;
};

// The drawer fades in from nothing as the pane opens.
class FadeStyler : public PaneStyler {
public:
    static constexpr double kClosedAlpha = 0.0;
    Kind kind() const override { return Kind::Fade; }
    void style(View& drawerView, PaneDirection direction, double closedFraction, double reach) const override;
};

// The drawer starts shifted away from the pane's travel by a share of the reach and slides in
// under it, more slowly than the pane.
class ParallaxStyler : public PaneStyler {
public:
    static constexpr double kClosedShift = 0.35;
    Kind kind() const override { return Kind::Parallax; }
    void style(View& drawerView, PaneDirection direction, double closedFraction, double reach) const override;
};

}  // namespace platform
