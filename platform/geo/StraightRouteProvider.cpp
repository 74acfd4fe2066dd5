/*
 * Answers walking-route requests with a single straight route along the initial bearing from start
 * to end. The answer comes after kAnswerDelay and always reports no error. The distance is split
 * into equal steps no longer than kStepLength, with at least two steps, and the duration assumes
 * kWalkingSpeed.
 */
#include "platform/geo/StraightRouteProvider.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Process.h"
#include "platform/geo/GeoMath.h"

namespace platform {

WalkingRoute StraightRouteProvider::straightRoute(Coordinate from, Coordinate to) {
    WalkingRoute route;
    route.startingLocation = from;
    route.terminalLocation = to;
    route.distance = GeoMath::metersBetween(from, to);
    route.duration = route.distance / kWalkingSpeed;
    // For a 250 m route and a 100 m step length, ceil(2.5) gives 3 steps of about 83.3 m each. A
    // zero-length route still has 2 steps.
    int steps = std::max(2, static_cast<int>(std::ceil(route.distance / kStepLength)));
    double heading = GeoMath::bearing(from, to);
    for (int i = 0; i < steps; ++i) {
        RouteStep step;
        step.distance = route.distance / steps;
        Coordinate a = GeoMath::destination(from, heading, step.distance * i);
        // The last step ends exactly at `to` rather than at a computed point, so the route always
        // ends at the destination.
        Coordinate b = i + 1 == steps ? to : GeoMath::destination(from, heading, step.distance * (i + 1));
        // The first step likewise starts exactly at `from`.
        step.points = {i == 0 ? from : a, b};
        // The instruction shows the step's rounded length in metres, for example 83 for an 83.3 m
        // step.
        step.instruction = "步行" + std::to_string(static_cast<int>(std::lround(step.distance))) + "米";
        route.steps.push_back(std::move(step));
    }
    return route;
}

void StraightRouteProvider::planWalkingRoute(Coordinate from, Coordinate to, Answer answer) {
    mainLoop().postAfter(kAnswerDelay, [from, to, answer = std::move(answer)] {
        WalkingRouteResult result;
        result.routes.push_back(straightRoute(from, to));
        answer(result, RouteSearch::kNoError);
    });
}

}  // namespace platform
