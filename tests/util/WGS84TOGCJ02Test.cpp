#include "util/WGS84TOGCJ02.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using platform::Coordinate;

struct ChinaPoint {
    const char* name;
    Coordinate wgs;
    Coordinate gcj;
};

// Worked out apart from this code, from the published formula in double precision (with the root
// taken of x cut to a whole number), to twelve places.
const ChinaPoint kInsideChina[] = {
    {"Beijing", {39.908692, 116.397477}, {39.910095386964, 116.403720497649}},
    {"Shanghai", {31.1774276, 121.5272106}, {31.175303865734, 121.531541790645}},
    {"Shenzhen", {22.543847, 113.912316}, {22.540795848286, 113.917176328285}},
    {"Chengdu", {30.67, 104.06}, {30.667573122944, 104.062495392563}},
    {"north-east corner", {55.8271, 137.8347}, {55.829617980486, 137.843728432793}},
    {"south-west corner", {0.8293, 72.004}, {0.830562610003, 72.007709024379}},
};

TEST(WGS84TOGCJ02Test, PointsInsideChinaMoveByThePublishedOffset) {
    for (const ChinaPoint& p : kInsideChina) {
        const Coordinate got = WGS84TOGCJ02::transformFromWGSToGCJ(p.wgs);
        EXPECT_NEAR(got.latitude, p.gcj.latitude, 1e-9) << p.name;
        EXPECT_NEAR(got.longitude, p.gcj.longitude, 1e-9) << p.name;
    }
}

// Widely published sample pairs, made by a variant that roots the exact |x|; the cut root moves the
// result by well under a metre, so they agree to 1e-6 degrees and pin the formula's large terms.
TEST(WGS84TOGCJ02Test, AgreesWithPublishedSamplesToASubMetre) {
    const ChinaPoint samples[] = {
        {"Shanghai", {31.1774276, 121.5272106}, {31.17530398364597, 121.531541859215}},
        {"Shenzhen", {22.543847, 113.912316}, {22.540796131694766, 113.9171764808363}},
    };
    for (const ChinaPoint& p : samples) {
        const Coordinate got = WGS84TOGCJ02::transformFromWGSToGCJ(p.wgs);
        EXPECT_NEAR(got.latitude, p.gcj.latitude, 1e-6) << p.name;
        EXPECT_NEAR(got.longitude, p.gcj.longitude, 1e-6) << p.name;
        EXPECT_NE(got, p.gcj) << p.name << ": the root must be of the whole part of x";
    }
}

TEST(WGS84TOGCJ02Test, OffsetsRootTheWholePartOfX) {
    // x = 0.9 roots 0 and x = -16.5 roots 16; the exact |x| would add 0.19 and 0.12 to the first.
    EXPECT_NEAR(WGS84TOGCJ02::transformLatWithX(0.9, 2.0), 9.043947894205317, 1e-12);
    EXPECT_NEAR(WGS84TOGCJ02::transformLonWithX(0.9, 2.0), 352.503321909789690, 1e-12);
    EXPECT_NEAR(WGS84TOGCJ02::transformLatWithX(-16.5, 4.9), 65.976253545034069, 1e-12);
    EXPECT_NEAR(WGS84TOGCJ02::transformLonWithX(-16.5, 4.9), 221.023618465434652, 1e-12);
}

TEST(WGS84TOGCJ02Test, OutOfChinaTestKeepsItsBordersInside) {
    const struct {
        Coordinate where;
        bool out;
    } cases[] = {
        {{39.9, 116.4}, false},       {{48.85, 2.35}, true},         {{0.5, 100.0}, true},
        {{0.8293, 72.004}, false},    {{55.8271, 137.8347}, false},  {{0.8292, 100.0}, true},
        {{55.8272, 100.0}, true},     {{30.0, 72.0039}, true},       {{30.0, 137.8348}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WGS84TOGCJ02::isLocationOutOfChina(c.where), c.out)
            << c.where.latitude << ", " << c.where.longitude;
    }
}

TEST(WGS84TOGCJ02Test, PointsOutOfChinaComeBackBitForBit) {
    for (Coordinate where : {Coordinate{48.85, 2.35}, Coordinate{0.5, 100.0}, Coordinate{-33.8688, 151.2093}}) {
        const Coordinate got = WGS84TOGCJ02::transformFromWGSToGCJ(where);
        EXPECT_EQ(std::memcmp(&got.latitude, &where.latitude, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&got.longitude, &where.longitude, sizeof(double)), 0);
    }
}

}  // namespace
