// Load on the sandbox server: hall-list requests over keep-alive connections on 127.0.0.1,
// reported as requests per second, the median, 99th percentile and slowest round trip, and the
// requests that failed (refused, cut off or answered with an error). The client is libcurl, as the
// app's: one easy handle a connection, configured once and reused, so its connection is kept.
//  - BM_SandboxHallList/<open orders>: one connection, with 7 (the demo's), 500 or 5,000 open
//    orders; the goal is 5,000 requests a second at any count.
//  - BM_SandboxRoundTrip: the same on one connection to a path the server does not know (a 404
//    from the HTTP library alone): what the loopback round trip costs on this machine now.
//  - BM_SandboxConnections/<connections>: 1 to 64 connections, each opened at once with the
//    others (a burst of connects); the goal is no request over 50 ms and no failure.
//  - BM_SandboxRoundTripConnections/<connections>: the unknown path over 16 or 64 connections:
//    what the threads' scheduling alone costs at that count, beside the lists'.
//  - BM_SandboxLoginStorm/<logins>: the demo courier's password logins one after another, the
//    state kept in a file as the desktop program keeps it (written a moment after each change):
//    logins a second and the file's size once the server has stopped.
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "host/sandbox/lib/InProcessSandbox.h"

namespace {

constexpr int kRequests = 4000;

constexpr const char* kHallFields = "page=0&version=2.3.1&user_id=1001&latitude=30.670000&longitude=104.060000";
constexpr const char* kLoginFields =
    "user_account=13800138000&user_terminal=0&user_password=demo1234&app_version=2.3.1";

// Before any connection thread starts.
const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// One keep-alive connection to the sandbox: POSTs `fields` (the hall's) to `path`.
class Connection {
public:
    Connection(int port, const char* path, const char* fields = kHallFields)
        : curl_(curlReady ? curl_easy_init() : nullptr) {
        if (!curl_) return;
        const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_TCP_NODELAY, 1L);
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, fields);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, discard);
    }
    ~Connection() { curl_easy_cleanup(curl_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The reply's status; 0 when there was none.
    long post() {
        long status = 0, opened = 0;
        if (!curl_ || curl_easy_perform(curl_) != CURLE_OK) return 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(curl_, CURLINFO_NUM_CONNECTS, &opened);
        connects_ += opened;
        return status;
    }
    // Connections opened so far; one while keep-alive holds.
    long connects() const { return connects_; }

private:
    CURL* curl_;
    long connects_ = 0;
};

double percentile(std::vector<double>& values, double share) {
    if (values.empty()) return 0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// `kRequests` hall lists shared out over `connections` keep-alive connections, all opened at once.
void load(benchmark::State& state, sandbox::InProcessSandbox& sandbox, int connections,
          const char* path = "/order//Home/ServerOrder/listOrderLobbyMaxThree", long status = 200) {
    std::vector<double> roundTrips;
    std::atomic<int> failures{0};
    std::atomic<long> connects{0};
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::vector<double>> perConnection(connections);
        std::vector<std::thread> threads;
        std::atomic<int> ready{0};
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < connections; ++c) {
            threads.emplace_back([&, c] {
                Connection connection(sandbox.port(), path);
                ++ready;
                while (ready.load() < connections) std::this_thread::yield();
                const int share = kRequests / connections + (c < kRequests % connections ? 1 : 0);
                perConnection[c].reserve(share);
                for (int i = 0; i < share; ++i) {
                    const auto sent = std::chrono::steady_clock::now();
                    if (connection.post() != status) ++failures;
                    perConnection[c].push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count());
                }
                connects += connection.connects();
            });
        }
        for (auto& t : threads) t.join();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        for (auto& times : perConnection) roundTrips.insert(roundTrips.end(), times.begin(), times.end());
    }
    state.counters["requests_per_s"] = static_cast<double>(roundTrips.size()) / seconds;
    state.counters["median_us"] = percentile(roundTrips, 0.5);
    state.counters["p99_us"] = percentile(roundTrips, 0.99);
    state.counters["max_us"] = *std::max_element(roundTrips.begin(), roundTrips.end());
    state.counters["failures"] = failures.load();
    state.counters["connects"] = static_cast<double>(connects.load()) / static_cast<double>(state.iterations());
}

void BM_SandboxHallList(benchmark::State& state) {
    sandbox::InProcessSandbox sandbox;
    const auto open = static_cast<std::size_t>(state.range(0));
    auto openOrders = [&] { return sandbox.server().withWorld([](auto& world) { return world.orders().openCount(); }); };
    while (openOrders() < open) sandbox.server().spawnOrder();
    load(state, sandbox, 1);
}
BENCHMARK(BM_SandboxHallList)->Arg(7)->Arg(500)->Arg(5000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SandboxRoundTrip(benchmark::State& state) {
    sandbox::InProcessSandbox sandbox;
    load(state, sandbox, 1, "/unknown", 404);
}
BENCHMARK(BM_SandboxRoundTrip)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SandboxConnections(benchmark::State& state) {
    sandbox::InProcessSandbox sandbox;
    load(state, sandbox, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SandboxConnections)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SandboxRoundTripConnections(benchmark::State& state) {
    sandbox::InProcessSandbox sandbox;
    load(state, sandbox, static_cast<int>(state.range(0)), "/unknown", 404);
}
BENCHMARK(BM_SandboxRoundTripConnections)
    ->Arg(16)
    ->Arg(64)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SandboxLoginStorm(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("courier-login-storm-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "sandbox-state.json";
    sandbox::SandboxOptions options;
    options.stateFile = file;
    options.logger = [](const std::string&) {};
    sandbox::SandboxServer server(std::move(options));
    if (!server.start()) {
        state.SkipWithError(server.error().c_str());
        return;
    }
    Connection connection(server.port(), "/main//UserCenter/Index/loginpwd", kLoginFields);
    int failures = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (std::int64_t i = 0; i < state.range(0); ++i)
            if (connection.post() != 200) ++failures;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    server.stop();
    std::error_code error;
    state.counters["logins_per_s"] =
        static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()) / seconds;
    state.counters["state_file_bytes"] = static_cast<double>(fs::file_size(file, error));
    state.counters["failures"] = failures;
    fs::remove_all(folder, error);
}
BENCHMARK(BM_SandboxLoginStorm)->Arg(1000)->Arg(136000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
