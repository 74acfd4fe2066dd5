// One frame of a hall-like list of 100 order rows, drawn at 2x (640x1136 pixels), as a share of
// the phone's 16.7 ms frame budget ("of_budget": 1.0 is a whole frame's time).
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/render/OrderRows.h"
#include "tests/support/TestProcess.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60;

struct HallScreen {
    testing_support::TestProcess process;
    std::shared_ptr<render_test::OrderRows> rows = std::make_shared<render_test::OrderRows>(100);
    std::shared_ptr<platform::TableView> table;
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();

    HallScreen() {
        platform::TextLayout::installMeasurer();
        auto screen = std::make_shared<platform::ViewController>();
        screen->setTitle("任务大厅");
        table = render_test::OrderRows::makeTable(rows, {0, 64, 320, 504});
        screen->view()->addSubview(table);
        window->setRootViewController(std::make_shared<platform::NavigationController>(screen));
        window->makeKeyAndVisible();
        process.loop().runPending();
    }
};

// `scroll` points a frame: the rows that come into view are laid out and drawn.
void frames(benchmark::State& state, double scroll) {
    HallScreen hall;
    platform::Renderer renderer;
    auto target = platform::Bitmap::create(640, 1136);
    const double range = 100 * render_test::OrderRows::kRowHeight - 504;
    double offset = 0, budgets = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (scroll > 0) {
            offset = offset + scroll > range ? 0 : offset + scroll;
            hall.table->setContentOffset({0, offset});
        }
        renderer.renderScreen(*target);
        budgets += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrameBudget;
    }
    state.counters["of_budget"] = benchmark::Counter(budgets, benchmark::Counter::kAvgIterations);
    state.counters["views"] = renderer.stats().viewsDrawn;
}

void StillFrame(benchmark::State& state) { frames(state, 0); }
void ScrollingFrame(benchmark::State& state) { frames(state, 37); }

BENCHMARK(StillFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollingFrame)->Unit(benchmark::kMillisecond);

}  // namespace
