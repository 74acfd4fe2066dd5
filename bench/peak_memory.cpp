// Peak resident memory of the desktop program playing the tour of host/desktop/tour.txt headless
// (the guide, a login, the hall and its daily picture, an order opened and grabbed), as the
// kernel accounts it, against the goal of 40 MiB; the same-libraries baseline of bench_cold_start
// shows what the libraries alone take. The tour runs on the real clock: about 25 s a run.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/ProgramRun.h"

namespace {

constexpr double kGoalMegabytes = 40;

void TourPeakMemory(benchmark::State& state) {
    const std::string folder = bench_support::temporaryFolder("peak-memory");
    const std::vector<std::string> tour = {COURIER_PROGRAM, "--headless", "--script",
                                           std::string(COURIER_SOURCE_DIR) + "/host/desktop/tour.txt", "--shots",
                                           folder};
    std::vector<double> peaks;
    for (auto _ : state) {
        const auto run = bench_support::runProgram(tour);
        if (run.exitCode != 0) state.SkipWithError("the tour failed");
        peaks.push_back(run.peakMegabytes);
        state.SetIterationTime(run.seconds);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    const double peak = bench_support::median(peaks);
    state.counters["peak_MiB"] = peak;
    state.counters["baseline_peak_MiB"] = bench_support::runProgram({COURIER_BASELINE_PROGRAM}).peakMegabytes;
    state.counters["ratio_to_goal"] = peak / kGoalMegabytes;
}
BENCHMARK(TourPeakMemory)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
