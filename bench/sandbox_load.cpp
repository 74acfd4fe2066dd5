// Load on the sandbox server: N hall-list requests from K keep-alive connections on 127.0.0.1,
// reported as requests per second and the median round trip.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "host/sandbox/lib/InProcessSandbox.h"

namespace {

constexpr int kRequests = 2000;

void BM_SandboxHallList(benchmark::State& state) {
    const int connections = static_cast<int>(state.range(0));
    sandbox::InProcessSandbox sandbox;
    const httplib::Params fields = {{"page", "0"}, {"version", "2.3.1"}, {"user_id", "1001"},
                                    {"latitude", "30.670000"}, {"longitude", "104.060000"}};
    std::vector<double> roundTrips;
    std::atomic<int> failures{0};
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::vector<double>> perConnection(connections);
        std::vector<std::thread> threads;
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < connections; ++c) {
            threads.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", sandbox.port());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                const int share = kRequests / connections + (c < kRequests % connections ? 1 : 0);
                for (int i = 0; i < share; ++i) {
                    const auto sent = std::chrono::steady_clock::now();
                    auto res = client.Post("/order//Home/ServerOrder/listOrderLobbyMaxThree", fields);
                    if (!res || res->status != 200) ++failures;
                    perConnection[c].push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count());
                }
            });
        }
        for (auto& t : threads) t.join();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        for (auto& times : perConnection) roundTrips.insert(roundTrips.end(), times.begin(), times.end());
    }
    std::nth_element(roundTrips.begin(), roundTrips.begin() + roundTrips.size() / 2, roundTrips.end());
    state.counters["requests_per_s"] = static_cast<double>(roundTrips.size()) / seconds;
    state.counters["median_round_trip_us"] = roundTrips[roundTrips.size() / 2];
    state.counters["failures"] = failures.load();
}

BENCHMARK(BM_SandboxHallList)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
