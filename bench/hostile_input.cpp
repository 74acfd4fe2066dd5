// What the bounds on outside input cost and save: the depth check while parsing a list reply
// (as a ratio to the plain parse, measured in the same iterations), and a label over a 100 KB shop
// name of many lines, shaped whole (as before the bound), shaped as far as it can show, and taken
// from the layout cache as later frames do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextLayoutCache.h"
#include "tests/support/HostileValues.h"

namespace {

std::string listReplyText(int orders) {
    platform::Json lists = platform::Json::array();
    for (int i = 0; i < orders; ++i)
        lists.push_back({{"order_id", std::to_string(100000 + i)},
                         {"shop_name", "成都小吃第" + std::to_string(i) + "号店"},
                         {"server_price", std::to_string(5 + i % 10) + ".50"},
                         {"remarks", i % 4 == 0 ? platform::Json("请尽快送达，谢谢") : platform::Json(nullptr)},
                         {"user_latitude", std::to_string(30.60 + (i % 50) * 0.003)},
                         {"subsidies", platform::Json::array({{{"name", "夜间补贴"}, {"price", "2.00"}}})}});
    return platform::Json{{"code", 10000}, {"msg", "ok"}, {"data", {{"lists", std::move(lists)}}}}.dump();
}

void ParseWithDepthCheck(benchmark::State& state) {
    const std::string text = listReplyText(500);
    using Clock = std::chrono::steady_clock;
    Clock::duration plain{}, checked{};
    for (auto _ : state) {
        const auto start = Clock::now();
        auto a = platform::Json::parse(text);
        const auto middle = Clock::now();
        auto b = platform::parseJson(text);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        plain += middle - start;
        checked += end - middle;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    if (plain.count() > 0)
        state.counters["ratio_to_plain"] =
            std::chrono::duration<double>(checked).count() / std::chrono::duration<double>(plain).count();
}
BENCHMARK(ParseWithDepthCheck);

const std::string& hugeShopName() {
    static const std::string text = testing_support::repeated("川味小馆 Sichuan Kitchen 第一分店\n", 2500);
    return text;
}

platform::TextStyle threeLines() {
    platform::TextStyle style;
    style.font = platform::Font::systemFont(15);
    style.lines = 3;
    style.lineBreak = platform::LineBreakMode::TruncatingTail;
    return style;
}

void HugeLabelShapedWhole(benchmark::State& state) {
    platform::TextStyle style = threeLines();
    style.lines = 0;  // all of it, as every frame did
    for (auto _ : state) benchmark::DoNotOptimize(platform::TextLayout(hugeShopName(), style, 280).size());
}
BENCHMARK(HugeLabelShapedWhole)->Unit(benchmark::kMillisecond);

void HugeLabelShapedAsFarAsItShows(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::TextLayout(hugeShopName(), threeLines(), 280).size());
}
BENCHMARK(HugeLabelShapedAsFarAsItShows)->Unit(benchmark::kMicrosecond);

void HugeLabelFromTheCache(benchmark::State& state) {
    auto& cache = platform::TextLayoutCache::current();
    for (auto _ : state) benchmark::DoNotOptimize(cache.layout(hugeShopName(), threeLines(), 280));
}
BENCHMARK(HugeLabelFromTheCache)->Unit(benchmark::kMicrosecond);

void DescribeNestedAndHugeValues(benchmark::State& state) {
    const platform::Json deep = testing_support::nestedValue(100000);
    const platform::Json wide = platform::Json(std::vector<int>(1000000, 7));
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::description(&deep));
        benchmark::DoNotOptimize(platform::description(&wide));
    }
}
BENCHMARK(DescribeNestedAndHugeValues)->Unit(benchmark::kMicrosecond);

}  // namespace
