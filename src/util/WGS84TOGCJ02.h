#pragma once
#include "platform/geo/Coordinate.h"

// Turns the WGS-84 positions that location services report into GCJ-02, the datum of the maps
// published in mainland China. Outside China the two agree, so positions there pass unchanged.
class WGS84TOGCJ02 {
public:
    static platform::Coordinate transformFromWGSToGCJ(platform::Coordinate wgsLoc);
    // The borders themselves count as inside.
    static bool isLocationOutOfChina(platform::Coordinate location);
    // Offsets before scaling, from the longitude and latitude relative to (105, 35).
    static double transformLatWithX(double x, double y);
    static double transformLonWithX(double x, double y);
};
