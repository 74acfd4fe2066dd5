#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geo/Coordinate.h"

namespace platform {

struct RouteStep {
    std::vector<Coordinate> points;
    std::string instruction;
    double distance = 0;  // metres
    int pointsCount() const { return static_cast<int>(points.size()); }
};

struct WalkingRoute {
    Coordinate startingLocation;
    Coordinate terminalLocation;
    std::vector<RouteStep> steps;
    double distance = 0;  // metres
    double duration = 0;  // seconds
};

struct WalkingRouteResult {
    std::vector<WalkingRoute> routes;
};

class RouteSearch;

class RouteSearchDelegate {
public:
    virtual ~RouteSearchDelegate() = default;
    virtual void onGetWalkingRouteResult(RouteSearch& search, const WalkingRouteResult& result, int errorCode) = 0;
};

// The map SDK's walking-route search. The result comes on a later turn of the main loop; a new
// search on the same object cancels the one before, and a search object that is gone gets nothing.
class RouteSearch : public std::enable_shared_from_this<RouteSearch> {
public:
    static constexpr int kNoError = 0;
    static constexpr int kResultNotFound = 2;
    static constexpr int kNetworkError = 9;

    std::weak_ptr<RouteSearchDelegate> delegate;

    // False when no search could be started (no provider, or an invalid coordinate).
    bool walkingSearch(Coordinate from, Coordinate to);
    void cancel();
    bool isSearching() const { return pending_ != 0; }

private:
    std::uint64_t pending_ = 0;  // the search whose answer is awaited; 0 for none
    std::uint64_t issued_ = 0;
};

}  // namespace platform
