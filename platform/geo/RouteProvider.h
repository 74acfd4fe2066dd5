#pragma once
#include <functional>
#include <memory>

#include "platform/geo/RouteSearch.h"

namespace platform {

// Where walking routes come from: a straight line on the desktop, a script in tests. RouteSearch
// takes care of cancellation and of delivering on a later turn; the provider only answers, once.
class RouteProvider {
public:
    using Answer = std::function<void(const WalkingRouteResult&, int errorCode)>;

    virtual ~RouteProvider() = default;
    static std::shared_ptr<RouteProvider> current();

    virtual void planWalkingRoute(Coordinate from, Coordinate to, Answer answer) = 0;
};

}  // namespace platform
