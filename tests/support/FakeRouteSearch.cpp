/*
 * Implements the scripted walking-route provider: route() builds a straight-line result, and every
 * search is recorded with its reply callback under one index, with searches_ and answers_ kept in
 * step. The test answers any search once, in any order, or sets an automatic answer that each new
 * search gets at once.
 */
#include "tests/support/FakeRouteSearch.h"

#include <stdexcept>

#include "platform/foundation/Process.h"
#include "platform/geo/GeoMath.h"

namespace testing_support {

std::shared_ptr<FakeRouteSearch> FakeRouteSearch::install(platform::Process& process) {
    auto fake = std::make_shared<FakeRouteSearch>();
    process.set<platform::RouteProvider>(fake);
    return fake;
}

platform::WalkingRouteResult FakeRouteSearch::route(platform::Coordinate from, platform::Coordinate to, int steps) {
    platform::WalkingRoute route;
    route.startingLocation = from;
    route.terminalLocation = to;
    // The total length comes from GeoMath between the endpoints, not from summing the steps.
    route.distance = platform::GeoMath::metersBetween(from, to);
    // Equal parts by linear interpolation of latitude and longitude; from (30,104) to (31,105)
    // with 2 steps gives (30,104)-(30.5,104.5) and (30.5,104.5)-(31,105), each half the distance.
    // With 0 steps the route has no steps.
    for (int i = 0; i < steps; ++i) {
        auto at = [&](int k) {
            double t = static_cast<double>(k) / steps;
            return platform::Coordinate{from.latitude + (to.latitude - from.latitude) * t,
                                        from.longitude + (to.longitude - from.longitude) * t};
        };
        platform::RouteStep step;
        step.points = {at(i), at(i + 1)};
        step.distance = route.distance / steps;
        route.steps.push_back(step);
    }
    platform::WalkingRouteResult result;
    result.routes.push_back(route);
    return result;
}

void FakeRouteSearch::planWalkingRoute(platform::Coordinate from, platform::Coordinate to, Answer reply) {
    searches_.push_back({from, to, false});
    answers_.push_back(std::move(reply));
    // The new search is the last index, so the automatic answer goes to it.
    if (auto_) answer(searches_.size() - 1, auto_->first, auto_->second);  // the search defers it
}

void FakeRouteSearch::answer(std::size_t index, const platform::WalkingRouteResult& result, int errorCode) {
    if (index >= searches_.size()) throw std::out_of_range("FakeRouteSearch: no search " + std::to_string(index));
    // A search can be answered only once, since its callback has been moved out.
    if (searches_[index].answered) throw std::logic_error("FakeRouteSearch: search answered already");
    searches_[index].answered = true;
    auto reply = std::move(answers_[index]);
    reply(result, errorCode);
}

void FakeRouteSearch::answerLast(const platform::WalkingRouteResult& result, int errorCode) {
    if (searches_.empty()) throw std::logic_error("FakeRouteSearch: nothing was searched");
    // Aims at the newest search even if older ones still wait, and throws if that one is answered
    // already.
    answer(searches_.size() - 1, result, errorCode);
}

void FakeRouteSearch::setAutoAnswer(std::optional<platform::WalkingRouteResult> result, int errorCode) {
    if (result) auto_ = std::make_pair(*result, errorCode);
    else auto_.reset();
}

}  // namespace testing_support
