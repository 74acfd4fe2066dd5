/*
 * Tests the walking route search against a fake route backend installed into the test process, and
 * against the straight-line provider used on desktop. RouteLog records each delegate callback as
 * the first route's step count and its error code, so a test can see both which answer arrived and
 * whether any arrived. The tests depend on a newer search superseding the pending one, on
 * automatic answers waiting for the event loop to turn, and on cancel() or a destroyed search
 * object silencing any later answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/geo/GeoMath.h"
#include "platform/geo/RouteSearch.h"
#include "platform/geo/StraightRouteProvider.h"
#include "tests/support/FakeRouteSearch.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using testing_support::FakeRouteSearch;
using testing_support::TestProcess;

namespace {
// Records every walking route result in arrival order, so tests can compare the whole history
// against an expected list.
struct RouteLog : RouteSearchDelegate {
    std::vector<std::pair<std::size_t, int>> results;  // (steps of the first route, error code)
    void onGetWalkingRouteResult(RouteSearch&, const WalkingRouteResult& r, int code) override {
        // The empty check keeps routes[0] from being read when an answer carries no route, as the
        // not-found automatic answer below does; such a result is logged with 0 steps.
        results.emplace_back(r.routes.empty() ? 0 : r.routes[0].steps.size(), code);
    }
};

const Coordinate kCourier{30.6724, 104.0431};
const Coordinate kShop{30.6587, 104.0648};
}  // namespace

TEST(RouteSearch, NewSearchCancelsTheOneBeforeAndAnswersComeOnALaterTurn) {
    TestProcess app;
    auto routes = FakeRouteSearch::install(app.process());
    auto log = std::make_shared<RouteLog>();
    auto search = std::make_shared<RouteSearch>();
    search->delegate = log;

    ASSERT_TRUE(search->walkingSearch(kCourier, kShop));
    ASSERT_TRUE(search->walkingSearch(kCourier, {30.70, 104.10}));
    EXPECT_TRUE(search->isSearching());
    ASSERT_EQ(routes->searches().size(), 2u);
    // Search 0 was superseded by the second walkingSearch, so its answer must reach no delegate
    // and the log stays empty.
    routes->answer(0, FakeRouteSearch::route(kCourier, kShop, 3));  // no longer wanted
    EXPECT_TRUE(log->results.empty());
    // Only the latest search is answered, giving exactly one entry of 1 step and code 0, and the
    // search stops reporting itself as searching.
    routes->answerLast(FakeRouteSearch::route(kCourier, {30.70, 104.10}, 1));
    EXPECT_EQ(log->results, (std::vector<std::pair<std::size_t, int>>{{1, 0}}));
    EXPECT_FALSE(search->isSearching());

    // With an automatic answer set, the backend replies on its own but not within the call: the
    // log still holds one entry until advance(0) lets the loop deliver the not-found result.
    routes->setAutoAnswer(WalkingRouteResult{}, RouteSearch::kResultNotFound);
    ASSERT_TRUE(search->walkingSearch(kCourier, kShop));
    EXPECT_EQ(log->results.size(), 1u);
    app.advance(0);
    EXPECT_EQ(log->results.back(), (std::pair<std::size_t, int>{0, RouteSearch::kResultNotFound}));

    // Clearing the automatic answer returns to manual answers; the two answerLast calls check that
    // cancel() and releasing the search each silence an answer, so the count stays at 2.
    routes->setAutoAnswer(std::nullopt);
    ASSERT_TRUE(search->walkingSearch(kCourier, kShop));
    search->cancel();
    routes->answerLast(FakeRouteSearch::route(kCourier, kShop, 2));
    ASSERT_TRUE(search->walkingSearch(kCourier, kShop));
    search.reset();  // a search object that is gone hears nothing
    routes->answerLast(FakeRouteSearch::route(kCourier, kShop, 2));
    EXPECT_EQ(log->results.size(), 2u);
}

// Without a RouteProvider the search refuses to start; once one is installed, a NaN coordinate is
// still refused and nothing is left searching.
TEST(RouteSearch, WithoutProviderOrWithBadCoordinatesNothingStarts) {
    TestProcess app;
    auto search = std::make_shared<RouteSearch>();
    EXPECT_FALSE(search->walkingSearch(kCourier, kShop));
    FakeRouteSearch::install(app.process());
    EXPECT_FALSE(search->walkingSearch(kCourier, {NAN, 104}));
    EXPECT_FALSE(search->isSearching());
}

TEST(RouteSearch, DesktopRouteIsAStraightLineInStepsOfAtMost500Metres) {
    TestProcess app;
    app.process().set<RouteProvider>(std::make_shared<StraightRouteProvider>());
    auto log = std::make_shared<RouteLog>();
    auto search = std::make_shared<RouteSearch>();
    search->delegate = log;
    ASSERT_TRUE(search->walkingSearch(kCourier, kShop));
    // The answer comes exactly kAnswerDelay after the request: 0.01 s short of it the log is
    // empty, and the last 0.01 s delivers one result.
    app.advance(StraightRouteProvider::kAnswerDelay - 0.01);
    EXPECT_TRUE(log->results.empty());
    app.advance(0.01);
    ASSERT_EQ(log->results.size(), 1u);

    // Checks a real trip and a zero-length trip from a point to itself: at least two steps even at
    // zero metres, enough kStepLength steps to cover the distance, ends at both coordinates, step
    // distances summing to the straight-line metres, and duration equal to metres divided by
    // kWalkingSpeed.
    for (auto [from, to] : {std::pair{kCourier, kShop}, std::pair{kCourier, kCourier}}) {
        auto route = StraightRouteProvider::straightRoute(from, to);
        double meters = GeoMath::metersBetween(from, to);
        EXPECT_EQ(route.startingLocation, from);
        EXPECT_EQ(route.terminalLocation, to);
        EXPECT_GE(route.steps.size(), 2u);
        EXPECT_GE(route.steps.size() * StraightRouteProvider::kStepLength, meters);
        EXPECT_EQ(route.steps.front().points.front(), from);
        EXPECT_EQ(route.steps.back().points.back(), to);
        double sum = 0;
        for (const auto& step : route.steps) sum += step.distance;
        EXPECT_NEAR(sum, meters, 1e-6);
        EXPECT_NEAR(route.duration, meters / StraightRouteProvider::kWalkingSpeed, 1e-6);
    }
}
