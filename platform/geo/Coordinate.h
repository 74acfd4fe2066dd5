#pragma once
#include <string>

namespace platform {

// Degrees on WGS-84 (the phone's location services report WGS-84; the map SDK's own datum is the
// app's business).
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

// A point on the map's flat projection (spherical Mercator over a fixed world size).
struct MapPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MapPoint&) const = default;
};

// A rectangle of map points, as the map's visible region is given.
struct MapRect {
    MapPoint origin;
    double width = 0;
    double height = 0;
    // The smallest rectangle holding both points.
    static MapRect containing(MapPoint a, MapPoint b) {
        MapPoint low{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
        return {low, (a.x < b.x ? b.x : a.x) - low.x, (a.y < b.y ? b.y : a.y) - low.y};
    }
    MapPoint center() const { return {origin.x + width / 2, origin.y + height / 2}; }
    bool operator==(const MapRect&) const = default;
};

// One fix as a location service reports it.
struct Location {
    Coordinate coordinate;
    double altitude = 0;
    double horizontalAccuracy = 65;  // metres
    double timestamp = 0;            // seconds since the epoch, from the run loop's clock
};

// A failure reported by a location, geocoding or route service.
struct GeoError {
    int code = 0;
    std::string domain;
    std::string message;
};

}  // namespace platform
