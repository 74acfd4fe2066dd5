#pragma once
#include "platform/geo/Coordinate.h"

namespace platform {

// Map projection and distances, as the map SDK offers them.
class GeoMath {
public:
    // Width (and height) of the whole world in map points.
    static constexpr double kWorldSize = 268435456.0;  // 2^28
    // Latitudes beyond this cannot be projected; they are clamped.
    static constexpr double kMaxLatitude = 85.05112877980659;

    static MapPoint mapPointForCoordinate(Coordinate coordinate);
    static Coordinate coordinateForMapPoint(MapPoint point);
    // Metres along the WGS-84 ellipsoid between two map points.
    static double metersBetweenMapPoints(MapPoint a, MapPoint b);
    // Geodesic distance on the WGS-84 ellipsoid (Vincenty's inverse formula, with a spherical
    // fallback for the nearly antipodal pairs where it does not converge).
    static double metersBetween(Coordinate a, Coordinate b);
    // The point reached from `from` after `meters` along the initial bearing (degrees from north).
    static Coordinate destination(Coordinate from, double bearingDegrees, double meters);
    // Initial bearing in degrees [0, 360) from `a` to `b`.
    static double bearing(Coordinate a, Coordinate b);
    static bool isValid(Coordinate coordinate);
};

}  // namespace platform
