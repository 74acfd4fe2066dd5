// The alerts that pushes raise, as the courier reads them: every distinct notice shows, in the order
// it came, one after another as each alert is answered. The same notice again while it still waits
// adds nothing; a flood keeps the first one up and the newest ones waiting, and the log says how many
// it did not show.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "app/PushNotices.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "tests/support/AppHarness.h"

using platform::Json;
using testing_support::AppHarness;

namespace {

struct Push {
    std::string type, title, content, order;
};
using Shown = std::pair<std::string, std::string>;  // an alert's title and message

struct Sequence {
    std::string name;
    std::vector<Push> pushes;
    std::vector<Shown> shown;
    std::uint64_t notShown = 0;
};

const Push kBalance{"dayBalance", "日结到账", "您今日的收入已到账", ""};
const Push kFollowUp{"single", "追单提醒", "商家为订单10002追加了一单", "10002"};
const Push kCancel{"ordercancel", "订单取消", "订单10003已被商家取消", "10003"};
const Push kGiven{"choose", "派单", "订单10001已派给您", "10001"};
const Push kNewOrder{"publish", "新订单", "附近有新订单", ""};
// As alike as can be to kCancel, but for another order, or of another type.
const Push kCancelOfAnotherOrder{"ordercancel", kCancel.title, kCancel.content, "10004"};
const Push kNoticeOfAnotherType{"single", kCancel.title, kCancel.content, kCancel.order};

Push numbered(int n) { return {"single", "追单提醒", "追单 " + std::to_string(n), std::to_string(20000 + n)}; }
Shown shownOf(const Push& push) { return {push.title, push.content}; }

std::vector<Sequence> sequences() {
    std::vector<Sequence> all = {
        {"three types, 0.3 s apart", {kFollowUp, kCancel, kBalance}, {}},
        {"an order given waits, then another order's cancellation", {kBalance, kGiven, kCancel}, {}},
        {"the same notice again while it is on screen", {kBalance, kBalance}, {}},
        {"the same notice again while it waits",
         {kBalance, kCancel, kCancel, kFollowUp, kCancel, kCancelOfAnotherOrder, kNoticeOfAnotherType},
         {shownOf(kBalance), shownOf(kCancel), shownOf(kFollowUp), shownOf(kCancelOfAnotherOrder),
          shownOf(kNoticeOfAnotherType)}},
    };
    for (Sequence& s : all)
        if (s.shown.empty())
            for (const Push& p : s.pushes) s.shown.push_back(shownOf(p));

    Sequence burst{"a burst of 60", {}, {}};
    for (int n = 0; n < 60; ++n) burst.pushes.push_back(numbered(n));
    for (const Push& p : burst.pushes) burst.shown.push_back(shownOf(p));
    all.push_back(burst);

    // The first notice is up; the order alert waits for its answer whatever comes; the newest of
    // the rest fill what may wait.
    Sequence flood{
        "a flood of 120 behind an order alert", {kBalance, kNewOrder}, {shownOf(kBalance), shownOf(kNewOrder)}};
    const int floodSize = 120;
    const int setAside = floodSize - static_cast<int>(PushNotices::kMostWaiting) + 1;
    for (int n = 0; n < floodSize; ++n) flood.pushes.push_back(numbered(n));
    for (int n = setAside; n < floodSize; ++n) flood.shown.push_back(shownOf(numbered(n)));
    flood.notShown = static_cast<std::uint64_t>(setAside);
    all.push_back(flood);
    return all;
}

}  // namespace

TEST(PushNotices, EveryDistinctNoticeShowsInTheOrderItCame) {
    for (const Sequence& sequence : sequences()) {
        SCOPED_TRACE(sequence.name);
        AppHarness app({.approvedHall = true});
        std::vector<std::string> logged;
        platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
        // Away from the hall, so that a new order raises its alert.
        app.centerNav()->pushViewController(std::make_shared<platform::ViewController>(), false);
        for (const Push& push : sequence.pushes) {
            app.push->deliver(
                Json{{"type", push.type}, {"title", push.title}, {"content", push.content}, {"order_id", push.order}});
            app.advance(0.3);
        }
        app.advance(PushNotices::kSetAsideReportDelay);

        std::vector<Shown> shown;
        while (auto alert = std::dynamic_pointer_cast<platform::AlertView>(platform::QueuedAlert::visibleAlert())) {
            shown.emplace_back(alert->title(), alert->message());
            ASSERT_TRUE(app.ui.answerAlert("确定"));
            app.advance(1);
        }
        EXPECT_EQ(shown, sequence.shown);
        EXPECT_FALSE(app.delegate->isOrderAVShow());

        std::uint64_t notShown = 0;
        for (const std::string& line : logged) {
            if (line.find("push notice") == std::string::npos) continue;
            EXPECT_NE(line.find("not shown: past 100 waiting"), std::string::npos) << line;
            notShown += std::stoull(line);
        }
        EXPECT_EQ(notShown, sequence.notShown);
        platform::Log::setSink(nullptr);
    }
}
