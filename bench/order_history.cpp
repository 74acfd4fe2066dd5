// The order history as a courier pulls it up page after page: a page of 10 orders added to a
// list that already holds N rows, the table reloaded and the rows in view filled again. Nothing
// caps the list, so this is the cost of the next page when the courier has paged far.
#include <benchmark/benchmark.h>

#include <string>

#include "orders/MyOrderViewController.h"
#include "platform/foundation/Value.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/AppHarness.h"
#include "util/SBManager.h"

namespace {

constexpr int kPage = 10;

platform::Json page(int first, int count) {
    platform::Json lists = platform::Json::array();
    for (int i = first; i < first + count; ++i) {
        lists.push_back({{"order_id", std::to_string(9000 + i)},
                         {"pay_time", 1736821200 + 600 * i},
                         {"shop_name", "成都小吃第" + std::to_string(i) + "号店"},
                         {"server_price", std::to_string(5 + i % 10) + ".50"},
                         {"user_phone", "13908001001"},
                         {"goods", platform::Json::array({{{"phone", "13551000001"}}})}});
    }
    return {{"code", 10000}, {"msg", "ok"}, {"data", {{"lists", std::move(lists)}}}};
}

void AddAPageToTheHistory(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    testing_support::AppHarness app({.approvedHall = true});
    SBManager::sharedSBManager()->storyboardWithName("Storyboard", MyOrderViewController::kSceneIdentifier, true,
                                                     app.centerNav());
    app.advance(platform::kModalTransitionDuration);
    auto history = app.ui.visibleScreenAs<MyOrderViewController>();
    if (!history) return state.SkipWithError("the history did not open");
    app.answer("/UserCenter/Index/listServerOrder", page(0, rows));
    app.advance(platform::ProgressHUD::kFadeDuration);
    const platform::Json next = page(rows, kPage);
    for (auto _ : state) {
        history->getMyIssueListOK(&next);
        app.ui.layout();
        state.PauseTiming();
        history->myIssueArray.resize(static_cast<std::size_t>(rows));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(AddAPageToTheHistory)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
