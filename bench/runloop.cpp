// Throughput of the main run loop on the virtual clock: posted work, delayed work, and timers.
#include <benchmark/benchmark.h>

#include "tests/support/TestProcess.h"

namespace {

void PostAndRun(benchmark::State& state) {
    testing_support::TestProcess app;
    auto& loop = app.loop();
    const auto batch = state.range(0);
    std::int64_t ran = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < batch; ++i) loop.post([&ran] { ++ran; });
        loop.runPending();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(PostAndRun)->Arg(1)->Arg(64)->Arg(4096);

void PostAfterAndAdvance(benchmark::State& state) {
    testing_support::TestProcess app;
    auto& loop = app.loop();
    const auto batch = state.range(0);
    std::int64_t ran = 0;
    for (auto _ : state) {
        // Deadlines spread over a second, scheduled out of order, as screens and requests do.
        for (std::int64_t i = 0; i < batch; ++i)
            loop.postAfter(static_cast<double>((i * 7919) % batch) / static_cast<double>(batch), [&ran] { ++ran; });
        app.advance(1.0);
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(PostAfterAndAdvance)->Arg(64)->Arg(4096);

void TimerScheduleAndInvalidate(benchmark::State& state) {
    testing_support::TestProcess app;
    auto& loop = app.loop();
    for (auto _ : state) {
        auto timer = loop.scheduleTimer(30.0, true, [](platform::Timer&) {});
        timer->invalidate();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TimerScheduleAndInvalidate);

// Many repeating timers ticking together (the position reporter, SMS-code buttons, animations).
void RepeatingTimerTicks(benchmark::State& state) {
    testing_support::TestProcess app;
    auto& loop = app.loop();
    const auto timers = state.range(0);
    std::int64_t ticks = 0;
    std::vector<std::shared_ptr<platform::Timer>> held;
    for (std::int64_t i = 0; i < timers; ++i)
        held.push_back(loop.scheduleTimer(0.01 * static_cast<double>(1 + i % 10), true, [&ticks](platform::Timer&) { ++ticks; }));
    for (auto _ : state) app.advance(1.0);
    for (auto& t : held) t->invalidate();
    state.SetItemsProcessed(ticks);
}
BENCHMARK(RepeatingTimerTicks)->Arg(1)->Arg(100);

}  // namespace
