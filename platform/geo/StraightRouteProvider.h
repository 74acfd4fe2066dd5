#pragma once
#include "platform/geo/RouteProvider.h"

namespace platform {

// The desktop's walking routes: a straight line from start to end, cut into steps of at most
// 500 metres (at least two), walked at 1.2 m/s. Answers half a second after it is asked.
class StraightRouteProvider final : public RouteProvider {
public:
    static constexpr double kAnswerDelay = 0.5;
    static constexpr double kStepLength = 500.0;
    static constexpr double kWalkingSpeed = 1.2;

    static WalkingRoute straightRoute(Coordinate from, Coordinate to);
    void planWalkingRoute(Coordinate from, Coordinate to, Answer answer) override;
};

}  // namespace platform
