#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/geo/RouteProvider.h"

namespace platform {
class Process;
}

namespace testing_support {

// Scripted walking routes. Every search is recorded; the test answers any of them (the searching
// object drops an answer it no longer waits for). Answers reach the delegate when the test answers,
// or on the next turn when the search is still being made.
//
//   auto routes = FakeRouteSearch::install(app.process());
//   ... the screen searches ...
//   routes->answerLast(FakeRouteSearch::route(from, to, 3));
class FakeRouteSearch final : public platform::RouteProvider {
public:
    struct Search {
        platform::Coordinate from;
        platform::Coordinate to;
        bool answered = false;
    };

    static std::shared_ptr<FakeRouteSearch> install(platform::Process& process);

    const std::vector<Search>& searches() const { return searches_; }
    void answer(std::size_t index, const platform::WalkingRouteResult& result, int errorCode = 0);
    void answerLast(const platform::WalkingRouteResult& result, int errorCode = 0);
    void failLast(int errorCode = platform::RouteSearch::kResultNotFound) { answerLast({}, errorCode); }
    // When set, each search gets this answer on the next turn of the loop.
    void setAutoAnswer(std::optional<platform::WalkingRouteResult> result, int errorCode = 0);

    // One route from `from` to `to` in `steps` equal straight steps (0 steps allowed).
    static platform::WalkingRouteResult route(platform::Coordinate from, platform::Coordinate to, int steps);

    void planWalkingRoute(platform::Coordinate from, platform::Coordinate to, Answer answer) override;

private:
    std::vector<Search> searches_;
    std::vector<Answer> answers_;
    std::optional<std::pair<platform::WalkingRouteResult, int>> auto_;
};

}  // namespace testing_support
