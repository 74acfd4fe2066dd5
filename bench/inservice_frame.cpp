// One frame of the in-service screen drawn at 2x (640x1136 pixels): the map with a walking route of
// 2,000 points, its start and end markers and the shop's, the bubble with the address bar, and the
// order panel; as a share of the phone's 16.7 ms frame budget ("of_budget": 1.0 is a whole frame).
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/geo/GeoMath.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tests/support/InServiceWorld.h"

namespace {

using testing_support::InServiceWorld;

constexpr double kFrameBudget = 1.0 / 60;
constexpr int kRoutePoints = 2000;
constexpr int kBlocks = 10;

// A walking route through a street grid from the courier to the shop: blocks of 100 m, each walked
// east then north, every block's sides sampled as a phone's route search returns them.
platform::WalkingRouteResult streets(platform::Coordinate from, platform::Coordinate to) {
    platform::WalkingRoute route;
    route.startingLocation = from;
    route.terminalLocation = to;
    std::vector<platform::Coordinate> points;
    const int perSide = kRoutePoints / 2 / kBlocks;
    const double dLat = (to.latitude - from.latitude) / kBlocks, dLon = (to.longitude - from.longitude) / kBlocks;
    platform::Coordinate at = from;
    for (int block = 0; block < kBlocks; ++block) {
        for (int i = 0; i < perSide; ++i) points.push_back({at.latitude, at.longitude + dLon * i / perSide});
        at.longitude += dLon;
        for (int i = 0; i < perSide; ++i) points.push_back({at.latitude + dLat * i / perSide, at.longitude});
        at.latitude += dLat;
    }
    // Two steps, so that the route gets its start and its end marker.
    const auto half = points.begin() + static_cast<long>(points.size() / 2);
    route.steps.resize(2);
    route.steps[0].points.assign(points.begin(), half);
    route.steps[1].points.assign(half, points.end());
    platform::WalkingRouteResult result;
    result.routes.push_back(route);
    return result;
}

struct InServiceScreen {
    InServiceWorld world{{.approvedHall = true,
                          .beforeLaunch = [](testing_support::AppHarness&) { platform::TextLayout::installMeasurer(); }}};

    InServiceScreen() {
        world.answersRoutes = false;
        auto screen = world.open();
        world.load(InServiceWorld::order(InServiceWorld::State::ToShop));
        const auto& search = world.routes->searches().back();
        world.routes->answerLast(streets(search.from, search.to));
        auto shop = std::make_shared<platform::PointAnnotation>();
        shop->setCoordinate(platform::GeoMath::destination(InServiceWorld::kShop, 90, 150));
        shop->setTitle(std::string("川味小馆"));
        screen->mapview->addAnnotation(shop);
        world.deliverFix(InServiceWorld::kCourier);
        world.waitOutToasts();
    }
};

// `pan` points a frame: the map moves, so every point of the route is projected again.
void frames(benchmark::State& state, double pan) {
    InServiceScreen scene;
    auto map = scene.world.screen()->mapview;
    platform::Renderer renderer;
    auto target = platform::Bitmap::create(640, 1136);
    const auto centre = map->centerCoordinate();
    double budgets = 0;
    int frame = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (pan > 0) {
            const double east = pan * (++frame % 40 - 20) * map->mapPointsPerPoint();
            const auto p = platform::GeoMath::mapPointForCoordinate(centre);
            map->setCenterCoordinate(platform::GeoMath::coordinateForMapPoint({p.x + east, p.y}));
        }
        renderer.renderScreen(*target);
        budgets += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrameBudget;
    }
    state.counters["of_budget"] = benchmark::Counter(budgets, benchmark::Counter::kAvgIterations);
    state.counters["views"] = renderer.stats().viewsDrawn;
}

void StillFrame(benchmark::State& state) { frames(state, 0); }
void PanningFrame(benchmark::State& state) { frames(state, 4); }

BENCHMARK(StillFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(PanningFrame)->Unit(benchmark::kMillisecond);

}  // namespace
