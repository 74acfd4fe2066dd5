#include <cmath>

#include "platform/geo/AnnotationView.h"
#include "platform/geo/GeoMath.h"
#include "platform/geo/MapView.h"
#include "platform/geo/Overlay.h"
#include "platform/render/Painters.h"

namespace platform::painters {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGridStep = 64;       // points between the thin lines
constexpr int kStreetEvery = 4;        // every fourth line is a street
constexpr double kEquatorMeters = 40075016.686;
constexpr double kWorldMapPoints = 268435456.0;  // 2^28

// Lines across the ground that move with the map, so panning and zooming show.
void ground(cairo_t* cr, MapView& map, const Rect& bounds) {
    cairo_set_source_rgb(cr, 0.95, 0.94, 0.91);
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_fill(cr);
    // The grid is tied to a fixed place: where the point (0, 0) of the world would be.
    Point origin = map.pointForCoordinate({0, 0});
    // The first line on or after the map's edge: none is drawn outside the map.
    auto first = [](double originAt, double from) {
        return std::ceil((from - originAt) / kGridStep) * kGridStep + originAt;
    };
    auto index = [](double at, double originAt) { return static_cast<long long>(std::llround((at - originAt) / kGridStep)); };
    for (int pass = 0; pass < 2; ++pass) {
        bool streets = pass == 1;
        if (streets) cairo_set_source_rgb(cr, 1, 1, 1), cairo_set_line_width(cr, 4);
        else cairo_set_source_rgb(cr, 0.88, 0.86, 0.82), cairo_set_line_width(cr, kHairline);
        for (double x = first(origin.x, bounds.minX()); x <= bounds.maxX(); x += kGridStep) {
            if ((index(x, origin.x) % kStreetEvery == 0) != streets) continue;
            cairo_move_to(cr, x, bounds.minY()), cairo_line_to(cr, x, bounds.maxY());
        }
        for (double y = first(origin.y, bounds.minY()); y <= bounds.maxY(); y += kGridStep) {
            if ((index(y, origin.y) % kStreetEvery == 0) != streets) continue;
            cairo_move_to(cr, bounds.minX(), y), cairo_line_to(cr, bounds.maxX(), y);
        }
        cairo_stroke(cr);
    }
}

// A route's points, projected once per frame from the map's centre; points closer than half a
// point to the last one drawn add nothing a screen shows (a route search returns thousands).
void linePath(cairo_t* cr, MapView& map, const std::vector<Coordinate>& points) {
    const MapPoint centre = GeoMath::mapPointForCoordinate(map.centerCoordinate());
    const double scale = map.mapPointsPerPoint();
    const Rect b = map.bounds();
    Point last{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MapPoint m = GeoMath::mapPointForCoordinate(points[i]);
        const Point p{b.midX() + (m.x - centre.x) / scale, b.midY() + (m.y - centre.y) / scale};
        if (i > 0 && i + 1 < points.size() && std::abs(p.x - last.x) < 0.5 && std::abs(p.y - last.y) < 0.5) continue;
        cairo_line_to(cr, p.x, p.y);
        last = p;
    }
}

void overlays(cairo_t* cr, MapView& map) {
    for (const auto& overlay : map.overlays()) {
        auto view = map.viewForOverlay(overlay);
        auto line = std::dynamic_pointer_cast<Polyline>(overlay);
        if (!view || !line || line->points().size() < 2) continue;
        linePath(cr, map, line->points());
        setSource(cr, view->strokeColor.value_or(Color::systemTint()));
        cairo_set_line_width(cr, view->lineWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
}

// The blue dot, inside a pale circle as wide as the fix is uncertain.
void userLocation(cairo_t* cr, MapView& map) {
    if (!map.showsUserLocation() || !map.userLocation()) return;
    const Location& fix = map.userLocation()->location;
    Point p = map.pointForCoordinate(fix.coordinate);
    double metersPerPoint =
        map.mapPointsPerPoint() * kEquatorMeters / kWorldMapPoints * std::cos(fix.coordinate.latitude * kPi / 180);
    double accuracy = metersPerPoint > 0 ? fix.horizontalAccuracy / metersPerPoint : 0;
    const Color blue = Color::rgb255(0, 122, 255);
    if (accuracy > 9) {
        cairo_arc(cr, p.x, p.y, accuracy, 0, 2 * kPi);
        setSource(cr, blue.withAlpha(0.12));
        cairo_fill_preserve(cr);
        setSource(cr, blue.withAlpha(0.35));
        cairo_set_line_width(cr, kHairline);
        cairo_stroke(cr);
    }
    cairo_arc(cr, p.x, p.y, 8, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, p.x, p.y, 6, 0, 2 * kPi);
    setSource(cr, blue);
    cairo_fill(cr);
}

// The plain pin of a marker without a picture: a head on a needle, its point on the place.
void pin(cairo_t* cr, int color, const Rect& bounds) {
    const Color colors[] = {Color::rgb255(230, 50, 40), Color::rgb255(60, 180, 75), Color::rgb255(150, 70, 200)};
    Color head = colors[color >= 0 && color < 3 ? color : 0];
    double r = bounds.width() / 2;
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, bounds.midX(), bounds.minY() + 2 * r);
    cairo_line_to(cr, bounds.midX(), bounds.maxY());
    cairo_stroke(cr);
    cairo_arc(cr, bounds.midX(), bounds.minY() + r, r - 0.5, 0, 2 * kPi);
    setSource(cr, head);
    cairo_fill(cr);
}

}  // namespace

void map(PaintContext& pc, MapView& view, const Rect& bounds) {
    cairo_save(pc.cr);
    ground(pc.cr, view, bounds);
    overlays(pc.cr, view);
    userLocation(pc.cr, view);
    cairo_restore(pc.cr);
}

void annotation(PaintContext& pc, AnnotationView& view, const Rect& bounds) {
    if (!view.image().isEmpty() || !view.image().name().empty()) {
        image(pc, view.image(), bounds, ContentMode::ScaleToFill);
    } else if (auto p = dynamic_cast<PinAnnotationView*>(&view)) {
        cairo_save(pc.cr);
        pin(pc.cr, p->pinColor(), bounds);
        cairo_restore(pc.cr);
    }
}

}  // namespace platform::painters
