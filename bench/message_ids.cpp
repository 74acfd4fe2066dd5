// The message centre's first page when the courier has opened it for a long time: the page's ids
// added to the remembered ids (each once) and the whole list written to the user defaults. The
// list grows only by messages never listed before, so N stands for the messages of years.
#include <benchmark/benchmark.h>

#include <string>

#include "info/MsgCenterViewController.h"
#include "platform/foundation/Value.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/AppHarness.h"

namespace {

constexpr int kPage = 10;

platform::Json firstPage() {
    platform::Json lists = platform::Json::array();
    for (int i = 0; i < kPage; ++i)
        lists.push_back(
            {{"id", 100000 + i}, {"title", "消息" + std::to_string(i)}, {"addtime", 1451700000 - 86400 * i}});
    return {{"code", 10000}, {"msg", "ok"}, {"data", {{"lists", std::move(lists)}}}};
}

void AFirstPageRemembersItsIds(benchmark::State& state) {
    const int remembered = static_cast<int>(state.range(0));
    testing_support::AppHarness app({.approvedHall = true});
    platform::Json ids = platform::Json::array();
    for (int i = 0; i < remembered; ++i) ids.push_back(i % 2 ? platform::Json(i) : platform::Json(std::to_string(i)));
    app.ui.tapRightBarButton();
    app.advance(platform::kNavigationTransitionDuration);
    auto list = app.ui.visibleScreenAs<MsgCenterViewController>();
    if (!list) return state.SkipWithError("the message centre did not open");
    app.advance(platform::ProgressHUD::kFadeDuration);
    const platform::Json page = firstPage();
    for (auto _ : state) {
        state.PauseTiming();
        app.appManager().setDoneNews(ids);
        state.ResumeTiming();
        list->getMsgCenterListPageOK(&page, false);
        app.ui.layout();
    }
    if (app.appManager().doneNews().size() != static_cast<std::size_t>(remembered + kPage))
        state.SkipWithError("the ids were not each kept once");
}
BENCHMARK(AFirstPageRemembersItsIds)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
