// A list reply of 50, 500 or 5,000 orders: parsing its JSON text alone, and parsing it and turning
// every order into a row model (texts, distance from the courier, height). The second reports its
// time as ratios, measured in the same iterations: `ratio_to_parse`, the library's plain parse and
// the rows against that parse alone; `ratio_to_checked_parse`, the same with the depth-checked parse
// that every reply gets in the app; `app_path_to_parse`, the app's whole way from reply text to rows
// (checked parse and rows) against the plain parse alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "orders/OrderModel.h"
#include "platform/foundation/Value.h"
#include "session/UserInformationManager.h"
#include "tests/support/TestProcess.h"

namespace {

// Orders around the courier as the server sends them: ids and coordinates as text, prices as
// numbers, every fourth one with remarks, some already dispatched.
std::string listReplyText(int orders) {
    platform::Json lists = platform::Json::array();
    for (int i = 0; i < orders; ++i) {
        platform::Json item = {
            {"order_id", std::to_string(100000 + i)},
            {"shop_name", "成都小吃第" + std::to_string(i) + "号店"},
            {"order_total", 1 + i % 4},
            {"server_price", std::to_string(5 + i % 10) + ".50"},
            {"after_single", i % 7 == 0 ? 1 : 0},
            {"store_time", std::to_string(i % 5)},
            {"remarks", i % 4 == 0 ? platform::Json("请尽快送达，谢谢") : platform::Json(nullptr)},
            {"user_address", "四川省成都市武侯区人民南路" + std::to_string(i % 30) + "号"},
            {"user_phone", "138" + std::to_string(10000000 + i)},
            {"user_latitude", std::to_string(30.60 + (i % 50) * 0.003)},
            {"user_longitude", std::to_string(104.00 + (i % 40) * 0.003)},
            {"grab_status", i % 3 == 0 ? 3 : 1},
            {"subsidies", platform::Json::array({{{"name", "夜间补贴"}, {"price", "2.00"}}})},
        };
        lists.push_back(std::move(item));
    }
    return platform::Json{{"code", 10000}, {"msg", "ok"}, {"data", {{"lists", std::move(lists)}}}}.dump();
}

void placeCourier() {
    auto session = UserInformationManager::shardUIManager();
    session->setCurrentLatitude("30.670000");
    session->setCurrentLongitude("104.060000");
}

void ParseListReply(benchmark::State& state) {
    const auto orders = static_cast<int>(state.range(0));
    const std::string text = listReplyText(orders);
    for (auto _ : state) {
        auto reply = platform::Json::parse(text);
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(state.iterations() * orders);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ParseListReply)->Arg(50)->Arg(500)->Arg(5000);

void ParseListReplyIntoRows(benchmark::State& state) {
    testing_support::TestProcess app;
    placeCourier();
    const auto orders = static_cast<int>(state.range(0));
    const std::string text = listReplyText(orders);
    using Clock = std::chrono::steady_clock;
    Clock::duration parsing{}, checkedParsing{}, rowing{};
    for (auto _ : state) {
        auto start = Clock::now();
        {
            auto plain = platform::Json::parse(text);
            benchmark::DoNotOptimize(plain);
            parsing += Clock::now() - start;
        }
        start = Clock::now();
        auto reply = platform::parseJson(text);
        const auto parsed = Clock::now();
        if (!reply) {
            state.SkipWithError("the reply was refused");
            break;
        }
        auto rows = OrderModel::modelsFromList(*platform::lookupPath(&*reply, {"data", "lists"}));
        const auto done = Clock::now();
        benchmark::DoNotOptimize(rows);
        if (rows.size() != static_cast<std::size_t>(orders)) state.SkipWithError("not every order became a row");
        checkedParsing += parsed - start;
        rowing += done - parsed;
    }
    state.SetItemsProcessed(state.iterations() * orders);
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    if (checkedParsing.count() > 0 && parsing.count() > 0) {
        state.counters["ratio_to_parse"] = (seconds(parsing) + seconds(rowing)) / seconds(parsing);
        state.counters["ratio_to_checked_parse"] =
            (seconds(checkedParsing) + seconds(rowing)) / seconds(checkedParsing);
        state.counters["app_path_to_parse"] = (seconds(checkedParsing) + seconds(rowing)) / seconds(parsing);
        // Per order, to see that each part grows linearly with the list.
        const double perOrder = 1e9 / static_cast<double>(state.iterations() * orders);
        state.counters["checked_parse_ns"] = seconds(checkedParsing) * perOrder;
        state.counters["parse_ns"] = seconds(parsing) * perOrder;
        state.counters["rows_ns"] = seconds(rowing) * perOrder;
    }
}
BENCHMARK(ParseListReplyIntoRows)->Arg(50)->Arg(500)->Arg(5000);

}  // namespace
