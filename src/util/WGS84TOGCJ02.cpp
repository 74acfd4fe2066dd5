/*
 * Moves WGS-84 coordinates onto the GCJ-02 datum. Positions outside a fixed longitude and latitude
 * box pass through unchanged. Inside the box, two polynomial and sine series of the position
 * relative to (105, 35) give raw offsets. These are then scaled into degrees using the ellipsoid's
 * radii of curvature at that latitude.
 */
#include "util/WGS84TOGCJ02.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
// Krasovsky 1940: semi-major axis in metres and squared eccentricity.
constexpr double kA = 6378245.0;
constexpr double kEE = 0.006693421622965943;

// The published formula takes the root of x cut to a 32-bit whole number, not of x itself; the
// outputs that maps expect depend on it. Values past the 32-bit range are held at its ends.
double rootOfWholePart(double x) {
    // Truncation goes toward zero. So x = 3.7 gives sqrt(3), and x = -2.5 gives sqrt(2) after
    // fabs.
    double whole = std::trunc(x);
    whole = std::fmin(std::fmax(whole, double(std::numeric_limits<std::int32_t>::min())),
                      double(std::numeric_limits<std::int32_t>::max()));
    return std::sqrt(std::fabs(whole));
}

}  // namespace

bool WGS84TOGCJ02::isLocationOutOfChina(platform::Coordinate location) {
    // The comparisons are strict, so a point exactly on a limit counts as inside.
    return location.longitude < 72.004 || location.longitude > 137.8347 || location.latitude < 0.8293 ||
           location.latitude > 55.8271;
}

double WGS84TOGCJ02::transformLatWithX(double x, double y) {
    double lat = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * rootOfWholePart(x);
    // The same first sine term appears in both series. Only the last two lines differ, by using y
    // for latitude and x for longitude.
    lat += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    lat += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y * kPi / 3.0)) * 2.0 / 3.0;
    lat += (160.0 * std::sin(y * kPi / 12.0) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return lat;
}

double WGS84TOGCJ02::transformLonWithX(double x, double y) {
    double lon = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * rootOfWholePart(x);
    lon += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    lon += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x * kPi / 3.0)) * 2.0 / 3.0;
    lon += (150.0 * std::sin(x * kPi / 12.0) + 300.0 * std::sin(x * kPi / 30.0)) * 2.0 / 3.0;
    return lon;
}

platform::Coordinate WGS84TOGCJ02::transformFromWGSToGCJ(platform::Coordinate wgsLoc) {
    // Outside the box, the input comes back as it is, with no offset.
    if (isLocationOutOfChina(wgsLoc)) return wgsLoc;
    const double x = wgsLoc.longitude - 105.0;
    const double y = wgsLoc.latitude - 35.0;
    double dLat = transformLatWithX(x, y);
    double dLon = transformLonWithX(x, y);
    const double radLat = wgsLoc.latitude / 180.0 * kPi;
    const double s = std::sin(radLat);
    const double magic = 1 - kEE * s * s;
    const double sqrtMagic = std::sqrt(magic);
    // The divisor is the meridian radius of curvature, a(1−e²)/(1−e²sin²φ)^(3/2), times π/180.
    // That turns the raw offset into degrees of latitude.
    dLat = (dLat * 180.0) / ((kA * (1 - kEE)) / (magic * sqrtMagic) * kPi);
    // The divisor is the prime-vertical radius, a/√(1−e²sin²φ), times cos φ and π/180, which gives
    // degrees of longitude.
    dLon = (dLon * 180.0) / (kA / sqrtMagic * std::cos(radLat) * kPi);
    return {wgsLoc.latitude + dLat, wgsLoc.longitude + dLon};
}
