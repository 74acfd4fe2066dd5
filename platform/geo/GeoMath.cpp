/*
 * Converts between WGS-84 coordinates and the map's flat spherical-Mercator points over a square
 * kWorldSize on each side, and measures distances on the earth. metersBetween runs Vincenty's
 * iteration on the ellipsoid and falls back to the haversine on the mean sphere when the iteration
 * does not settle. destination and bearing use spherical formulas on the mean radius.
 * metersBetweenMapPoints converts back to coordinates first, so it measures on the ellipsoid, not
 * in projected units.
 */
#include "platform/geo/GeoMath.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kA = 6378137.0;                 // WGS-84 semi-major axis
constexpr double kF = 1.0 / 298.257223563;       // WGS-84 flattening
constexpr double kB = kA * (1.0 - kF);           // semi-minor axis
constexpr double kMeanRadius = 6371008.8;

double radians(double degrees) { return degrees * kPi / 180.0; }
double degrees(double radians) { return radians * 180.0 / kPi; }

double haversine(Coordinate a, Coordinate b) {
    double dLat = radians(b.latitude - a.latitude);
    double dLon = radians(b.longitude - a.longitude);
    double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
               std::cos(radians(a.latitude)) * std::cos(radians(b.latitude)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Capping the root at 1 keeps asin defined when rounding pushes it just above 1 for nearly
    // antipodal points.
    return 2 * kMeanRadius * std::asin(std::min(1.0, std::sqrt(h)));
}
}  // namespace

bool GeoMath::isValid(Coordinate c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && c.latitude >= -90 && c.latitude <= 90 &&
           c.longitude >= -180 && c.longitude <= 180;
}

MapPoint GeoMath::mapPointForCoordinate(Coordinate c) {
    // Clamping to ±kMaxLatitude keeps the sine below 1 so the log stays finite. At the equator y =
    // kWorldSize / 2; longitude 0 gives x = kWorldSize / 2; at kMaxLatitude y comes out near 0,
    // and the clamp below absorbs any rounding.
    double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude);
    double x = (c.longitude + 180.0) / 360.0 * kWorldSize;
    double s = std::sin(radians(lat));
    double y = (0.5 - std::log((1 + s) / (1 - s)) / (4 * kPi)) * kWorldSize;
    return {x, std::clamp(y, 0.0, kWorldSize)};
}

Coordinate GeoMath::coordinateForMapPoint(MapPoint p) {
    double lon = p.x / kWorldSize * 360.0 - 180.0;
    // Inverse Mercator: y = 0 gives n = π and a latitude of about kMaxLatitude; y = kWorldSize / 2
    // gives n = 0 and latitude 0.
    double n = kPi - 2.0 * kPi * p.y / kWorldSize;
    double lat = degrees(std::atan(std::sinh(n)));
    return {lat, lon};
}

double GeoMath::metersBetweenMapPoints(MapPoint a, MapPoint b) {
    return metersBetween(coordinateForMapPoint(a), coordinateForMapPoint(b));
}

double GeoMath::metersBetween(Coordinate a, Coordinate b) {
    // An invalid coordinate gives 0 instead of a distance, and equal points skip the iteration.
    if (!isValid(a) || !isValid(b)) return 0;
    if (a == b) return 0;
    // Vincenty's inverse formula on the ellipsoid.
    double L = radians(b.longitude - a.longitude);
    double U1 = std::atan((1 - kF) * std::tan(radians(a.latitude)));
    double U2 = std::atan((1 - kF) * std::tan(radians(b.latitude)));
    double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    double lambda = L, sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    // At most 200 rounds. Each round refines lambda, the longitude difference on the auxiliary
    // sphere, until two successive values differ by less than 1e-12 radians.
    for (int i = 0; i < 200; ++i) {
        double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        sinSigma = std::sqrt((cosU2 * sinLambda) * (cosU2 * sinLambda) +
                             (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda) * (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda));
        // This is zero when the points coincide on the auxiliary sphere, for example the same pole
        // given with different longitudes, which == above does not catch.
        if (sinSigma == 0) return 0;
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // cosSqAlpha is 0 for a geodesic along the equator, where the division is undefined, so
        // cos2SigmaM is taken as 0.
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
        double C = kF / 16 * cosSqAlpha * (4 + kF * (4 - 3 * cosSqAlpha));
        double previous = lambda;
        lambda = L + (1 - C) * kF * sinAlpha *
                         (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        if (std::abs(lambda - previous) < 1e-12) {
            double uSq = cosSqAlpha * (kA * kA - kB * kB) / (kB * kB);
            double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
            double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
            double deltaSigma =
                B * sinSigma *
                (cos2SigmaM + B / 4 *
                                  (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                                   B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
            return kB * A * (sigma - deltaSigma);
        }
    }
    // Nearly antipodal points, where the iteration does not settle: the sphere is within 0.5 %.
    return haversine(a, b);
}

Coordinate GeoMath::destination(Coordinate from, double bearingDegrees, double meters) {
    double delta = meters / kMeanRadius;
    double theta = radians(bearingDegrees);
    double phi1 = radians(from.latitude), lambda1 = radians(from.longitude);
    double phi2 = std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
    double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                          std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    // Wraps the longitude into [−180, 180): 190 becomes fmod(730, 360) − 180 = −170.
    double lon = std::fmod(degrees(lambda2) + 540.0, 360.0) - 180.0;
    return {degrees(phi2), lon};
}

double GeoMath::bearing(Coordinate a, Coordinate b) {
    double phi1 = radians(a.latitude), phi2 = radians(b.latitude);
    double dLambda = radians(b.longitude - a.longitude);
    double y = std::sin(dLambda) * std::cos(phi2);
    double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
    // atan2 gives (−180, 180]; adding 360 and taking fmod maps this to [0, 360), so −90 (due west)
    // becomes 270.
    return std::fmod(degrees(std::atan2(y, x)) + 360.0, 360.0);
}

}  // namespace platform
