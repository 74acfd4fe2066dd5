#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/geo/Coordinate.h"
#include "platform/ui/Color.h"

namespace platform {

// Something drawn over the map's ground (a line, an area).
class Overlay {
public:
    virtual ~Overlay() = default;
};

class Polyline : public Overlay {
public:
    explicit Polyline(std::vector<Coordinate> points) : points_(std::move(points)) {}
    const std::vector<Coordinate>& points() const { return points_; }

private:
    std::vector<Coordinate> points_;
};

// How an overlay is drawn: styles only, the renderer draws it.
class OverlayView {
public:
    explicit OverlayView(std::shared_ptr<Overlay> overlay) : overlay_(std::move(overlay)) {}
    virtual ~OverlayView() = default;
    const std::shared_ptr<Overlay>& overlay() const { return overlay_; }

    std::optional<Color> fillColor;
    std::optional<Color> strokeColor;
    double lineWidth = 1.0;

private:
    std::shared_ptr<Overlay> overlay_;
};

class PolylineView : public OverlayView {
public:
    explicit PolylineView(std::shared_ptr<Polyline> polyline) : OverlayView(std::move(polyline)) {}
};

}  // namespace platform
