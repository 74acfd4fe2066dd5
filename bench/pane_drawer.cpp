// The pane drawer container while its pane moves: one 60 Hz step of the dynamics with the drawer
// restyled by all three stylers, and that step with the frame drawn at 2x, as a share of the
// phone's 16.7 ms frame budget ("of_budget": 1.0 is a whole frame's time).
#include <benchmark/benchmark.h>

#include <chrono>

#include "demo/DemoDrawerArrangement.h"
#include "demo/DemoStylersViewController.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60;

struct MovingPane {
    testing_support::TestProcess process;
    std::shared_ptr<platform::PaneDrawerController> drawer;
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();

    MovingPane() {
        platform::TextLayout::installMeasurer();
        drawer = DemoDrawerArrangement::make(std::make_shared<DemoStylersViewController>(),
                                             platform::PaneDirectionLeft | platform::PaneDirectionRight);
        using platform::PaneStyler;
        drawer->addStylersForDirection({PaneStyler::make(PaneStyler::Kind::Scale), PaneStyler::make(PaneStyler::Kind::Fade)},
                                       platform::PaneDirectionLeft);
        window->setRootViewController(drawer);
        window->makeKeyAndVisible();
        process.loop().runPending();
    }
    // Keeps the pane in the air: a fresh bounce whenever the last one has settled.
    void step() {
        if (!drawer->isPaneMoving()) drawer->bouncePaneOpenInDirection(platform::PaneDirectionLeft);
        process.advance(platform::PaneDrawerController::kFrameInterval);
    }
};

void frames(benchmark::State& state, bool draw) {
    MovingPane pane;
    platform::Renderer renderer;
    auto target = platform::Bitmap::create(640, 1136);
    double budgets = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        pane.step();
        if (draw) renderer.renderScreen(*target);
        budgets += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrameBudget;
    }
    state.counters["of_budget"] = benchmark::Counter(budgets, benchmark::Counter::kAvgIterations);
}

void PaneStep(benchmark::State& state) { frames(state, false); }
void PaneStepDrawn(benchmark::State& state) { frames(state, true); }

BENCHMARK(PaneStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaneStepDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
