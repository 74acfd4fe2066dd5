// Per-request cost of the app's HTTP client (libcurl on its own thread, completions posted to the
// main loop) against a bare libcurl easy handle doing the same POSTs on the same loopback server.
// The ratio (client time / bare time) is the figure to keep near 1; the client's request starts on
// the calling thread, and its completion is the one hand-off between threads.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/net/CurlHttpClient.h"
#include "platform/net/FormEncoder.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestProcess.h"

namespace {

using testing_support::LoopbackServer;

const platform::FormFields kFields{{"user_id", std::string("10086")},
                                   {"user_latitude", std::string("30.670000")},
                                   {"user_longitude", std::string("104.060000")},
                                   {"app_type", std::string("1")}};

LoopbackServer& server() {
    static LoopbackServer* s = [] {
        auto* made = new LoopbackServer();
        LoopbackServer::Reply reply;
        reply.body = R"({"code":20014,"msg":"位置更新成功!","data":{}})";
        made->reply("/position", reply);
        return made;
    }();
    return *s;
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// One reused easy handle: libcurl's own connection reuse, no threads, no loop.
struct BareCurl {
    CURL* easy = curl_easy_init();
    std::string body = platform::FormEncoder::encode(kFields);
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    explicit BareCurl(const std::string& url) {
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    }
    ~BareCurl() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
    }
    void post() {
        if (curl_easy_perform(easy) != CURLE_OK) std::abort();
    }
};

struct AppClient {
    testing_support::TestProcess app;
    platform::CurlHttpClient client;
    std::string url;
    explicit AppClient(std::string u) : url(std::move(u)) {}
    void post() {
        bool done = false;
        client.postForm(url, kFields, [&](const platform::HttpResult& r) {
            if (r.status != 200) std::abort();
            done = true;
        });
        if (!app.loop().runUntil([&] { return done; }, 30.0)) std::abort();
    }
};

void BM_BareCurlEasy(benchmark::State& state) {
    BareCurl bare(server().url("/position"));
    bare.post();  // connect outside the timing
    for (auto _ : state) bare.post();
}
BENCHMARK(BM_BareCurlEasy)->Unit(benchmark::kMicrosecond);

void BM_CurlHttpClient(benchmark::State& state) {
    AppClient client(server().url("/position"));
    client.post();
    for (auto _ : state) client.post();
}
BENCHMARK(BM_CurlHttpClient)->Unit(benchmark::kMicrosecond);

// Both, interleaved in small batches so that machine noise falls on both alike; the ratio is the
// median of the batches' ratios, which a burst of load on the shared machine does not move.
void BM_OverheadRatio(benchmark::State& state) {
    constexpr int kBatch = 20;
    BareCurl bare(server().url("/position"));
    AppClient client(server().url("/position"));
    bare.post();
    client.post();
    using clock = std::chrono::steady_clock;
    std::vector<double> bareTimes, clientTimes, ratios;
    for (auto _ : state) {
        auto t0 = clock::now();
        for (int i = 0; i < kBatch; ++i) bare.post();
        auto t1 = clock::now();
        for (int i = 0; i < kBatch; ++i) client.post();
        auto t2 = clock::now();
        const double bareSeconds = std::chrono::duration<double>(t1 - t0).count();
        const double clientSeconds = std::chrono::duration<double>(t2 - t1).count();
        bareTimes.push_back(bareSeconds / kBatch);
        clientTimes.push_back(clientSeconds / kBatch);
        ratios.push_back(clientSeconds / bareSeconds);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["bare_us"] = median(bareTimes) * 1e6;
    state.counters["client_us"] = median(clientTimes) * 1e6;
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_OverheadRatio)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
