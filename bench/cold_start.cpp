// Cold start of the desktop program: `courier --headless` playing a script of one step ("wait 0")
// from its start to its exit (the in-process sandbox, the app's launch, the first frame and its
// picture, the shut-down), against a program that does nothing but link the same libraries, built
// beside it (bench/baseline/). The two run in turn, so that a busy machine slows both alike; the
// figure to keep is the median of the pairs' ratios.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/support/ProgramRun.h"

namespace {

using bench_support::median;
using bench_support::runProgram;

struct Programs {
    std::string folder = bench_support::temporaryFolder("cold-start");
    std::vector<std::string> courier;
    std::vector<std::string> baseline{COURIER_BASELINE_PROGRAM};

    Programs() {
        const std::string script = folder + "/wait0.txt";
        std::ofstream(script) << "wait 0\n";
        courier = {COURIER_PROGRAM, "--headless", "--script", script, "--shots", folder + "/shots"};
    }
    ~Programs() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void ColdStart(benchmark::State& state) {
    Programs programs;
    runProgram(programs.courier);  // the program's pages into the page cache, outside the timing
    runProgram(programs.baseline);
    std::vector<double> courier, baseline, ratios, courierPeak, baselinePeak;
    for (auto _ : state) {
        const auto a = runProgram(programs.courier);
        const auto b = runProgram(programs.baseline);
        if (a.exitCode != 0 || b.exitCode != 0) state.SkipWithError("a program failed");
        courier.push_back(a.seconds);
        baseline.push_back(b.seconds);
        ratios.push_back(a.seconds / b.seconds);
        courierPeak.push_back(a.peakMegabytes);
        baselinePeak.push_back(b.peakMegabytes);
        state.SetIterationTime(a.seconds);
    }
    state.counters["courier_ms"] = median(courier) * 1e3;
    state.counters["baseline_ms"] = median(baseline) * 1e3;
    state.counters["ratio"] = median(ratios);
    state.counters["courier_peak_MiB"] = median(courierPeak);
    state.counters["baseline_peak_MiB"] = median(baselinePeak);
}
BENCHMARK(ColdStart)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
