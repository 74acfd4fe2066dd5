/*
 * Checks platform::GeoMath against known values. Ellipsoidal distances must match references and
 * be the same in both directions, and nearly antipodal points must still give a finite distance.
 * Map-point projection must round-trip and keep distances, and destination and bearing must agree.
 * Invalid coordinates must be rejected.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/geo/GeoMath.h"

using platform::Coordinate;
using platform::GeoMath;

namespace {
// Degrees, minutes and seconds to decimal degrees, the sign taken from the degree part; dms(-37,
// 57, 3.72030) is -(37 + 0.95 + 0.0010334) = -37.9510334.
double dms(double d, double m, double s) { return (d < 0 ? -1 : 1) * (std::abs(d) + m / 60 + s / 3600); }
}  // namespace

TEST(GeoMath, EllipsoidalDistancesMatchReferenceValues) {
    struct Case {
        const char* name;
        Coordinate a, b;
        double meters, tolerance;
    } cases[] = {
        // The classic geodesy survey line (Flinders Peak to Buninyong): 54 972.271 m.
        {"survey line", {dms(-37, 57, 3.72030), dms(144, 25, 29.52440)}, {dms(-37, 39, 10.15610), dms(143, 55, 35.38390)},
         54972.271, 0.01},
        {"1 degree of longitude on the equator", {0, 0}, {0, 1}, 111319.491, 0.01},
        {"1 degree of latitude from the equator", {0, 0}, {1, 0}, 110574.389, 0.01},
        {"same point", {30.67, 104.06}, {30.67, 104.06}, 0, 0},
        {"pole to pole", {90, 0}, {-90, 0}, 20003931.459, 0.01},
    };
    // Each case runs both ways, so the distance must not depend on argument order.
    for (const auto& c : cases) {
        EXPECT_NEAR(GeoMath::metersBetween(c.a, c.b), c.meters, c.tolerance) << c.name;
        EXPECT_NEAR(GeoMath::metersBetween(c.b, c.a), c.meters, c.tolerance) << c.name << " (reversed)";
    }
}

TEST(GeoMath, NearlyAntipodalPointsStillGetAFiniteDistance) {
    double d = GeoMath::metersBetween({0, 0}, {0.5, 179.7});
    EXPECT_TRUE(std::isfinite(d));
    // The tolerance is 0.5% of the pole-to-pole distance, about 100 km.
    EXPECT_NEAR(d, 19936288.579, 20003931.0 * 0.005);
}

TEST(GeoMath, MapPointsRoundTripAndKeepDistances) {
    Coordinate shop{30.6587, 104.0648}, courier{30.6724, 104.0431};
    auto a = GeoMath::mapPointForCoordinate(shop);
    auto back = GeoMath::coordinateForMapPoint(a);
    EXPECT_NEAR(back.latitude, shop.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, shop.longitude, 1e-9);
    EXPECT_NEAR(GeoMath::metersBetweenMapPoints(a, GeoMath::mapPointForCoordinate(courier)),
                GeoMath::metersBetween(shop, courier), 1e-6);
    // North is up: a higher latitude has a smaller y, a larger longitude a larger x.
    auto north = GeoMath::mapPointForCoordinate({31, 104.0648});
    EXPECT_LT(north.y, a.y);
    EXPECT_GT(GeoMath::mapPointForCoordinate({30.6587, 105}).x, a.x);
    // The poles cannot be projected; they are clamped instead of overflowing.
    auto pole = GeoMath::mapPointForCoordinate({90, 0});
    EXPECT_TRUE(std::isfinite(pole.y));
    EXPECT_GE(pole.y, 0);
}

TEST(GeoMath, DestinationAndBearingAgreeWithTheDistance) {
    Coordinate start{30.67, 104.06};
    for (double heading : {0.0, 45.0, 90.0, 200.0}) {
        auto end = GeoMath::destination(start, heading, 5000);
        EXPECT_NEAR(GeoMath::metersBetween(start, end), 5000, 5000 * 0.005) << heading;
        // Brings the bearing error into [-180, 180); adding 540 keeps fmod's argument positive, so
        // a bearing of 359.95 for heading 0 gives 899.95 mod 360 = 179.95, minus 180 = -0.05.
        double turn = std::fmod(GeoMath::bearing(start, end) - heading + 540.0, 360.0) - 180.0;
        EXPECT_NEAR(turn, 0, 0.1) << heading;
    }
}

TEST(GeoMath, InvalidCoordinates) {
    EXPECT_FALSE(GeoMath::isValid({NAN, 0}));
    EXPECT_FALSE(GeoMath::isValid({91, 0}));
    EXPECT_FALSE(GeoMath::isValid({0, -180.5}));
    EXPECT_TRUE(GeoMath::isValid({-90, 180}));
    // An invalid coordinate yields a distance of 0 rather than NaN.
    EXPECT_EQ(GeoMath::metersBetween({NAN, 0}, {0, 0}), 0);
}
