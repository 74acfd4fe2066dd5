#pragma once
#include <algorithm>
#include <cmath>

namespace sandbox {

// Great-circle metres on a sphere of the Earth's mean radius: close enough to decide what lies
// within a few kilometres, which is all the server side uses it for.
inline double metersBetween(double lat1, double lng1, double lat2, double lng2) {
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double dLat = (lat2 - lat1) * kRadians;
    const double dLng = (lng2 - lng1) * kRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLng / 2) * std::sin(dLng / 2);
    return 2 * kEarthRadius * std::asin(std::sqrt(std::min(1.0, a)));
}

}  // namespace sandbox
