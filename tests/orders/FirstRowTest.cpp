// Where the first row of each list under the navigation bar lands in the window, on an iPhone and
// on an iPod (whose order history and message centre lay their tables out from under the bars):
// right under whatever stands above the list, never under the bars and never below a band of the
// list's own background.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "orders/OrderForLongDistanceVC.h"
#include "platform/foundation/Device.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/NavigationController.h"
#include "tests/info/InfoWorld.h"
#include "tests/orders/FinishedOrdersWorld.h"
#include "tests/orders/HallWorld.h"
#include "tests/wallet/WalletWorld.h"
#include "wallet/DayInComeDetailVC.h"
#include "wallet/DepositSettlementRecordVC.h"
#include "widgets/QueryBtn.h"

using platform::Json;
using testing_support::AppHarness;

namespace {

// The options of `World` on a device of this model.
template <class World>
typename World::Options on(const std::string& model) {
    auto options = World::defaultOptions();
    options.beforeLaunch = [before = options.beforeLaunch, model](AppHarness& app) {
        if (before) before(app);
        platform::Device::current()->setModel(model);
    };
    return options;
}

// The top of a view in the window.
double windowTop(const std::shared_ptr<platform::View>& view) {
    return view ? view->convertPointToView({0, 0}, nullptr).y : -1;
}

// The window top of the first row of `list`, and again after a pull-down has come back.
struct Tops {
    double shown = -1;
    double afterPull = -1;
};

Tops firstRow(testing_support::UIDriver& ui, const std::shared_ptr<platform::TableView>& list,
              const std::function<void()>& answerPull) {
    Tops tops;
    if (!list) return tops;
    ui.layout();
    tops.shown = windowTop(ui.cell(list, {0, 0}));
    if (answerPull) {
        ui.pullHeader(list);
        answerPull();
        ui.layout();
        tops.afterPull = windowTop(ui.cell(list, {0, 0}));
    }
    return tops;
}

Tops history(const std::string& model) {
    orders_test::FinishedOrdersWorld w(on<orders_test::FinishedOrdersWorld>(model));
    auto screen = w.openHistory();
    w.answerHistory(orders_test::FinishedOrdersWorld::listOf({"9001", "9002"}));
    return firstRow(w.ui, screen ? screen->tableView1 : nullptr, [&] {
        w.answerHistory(orders_test::FinishedOrdersWorld::listOf({"9001"}));
        w.app.advance(1);
    });
}

Tops messages(const std::string& model) {
    info_test::InfoWorld w(on<info_test::InfoWorld>(model));
    auto screen = w.openMessages();
    w.answer(info_test::InfoWorld::kNotices,
             info_test::InfoWorld::listReply(info_test::InfoWorld::messages({301, 302})));
    return firstRow(w.ui, screen ? screen->msgTableView : nullptr, [&] {
        w.answer(info_test::InfoWorld::kNotices,
                 info_test::InfoWorld::listReply(info_test::InfoWorld::messages({303})));
        w.app.advance(1);
    });
}

Tops help(const std::string& model) {
    info_test::InfoWorld w(on<info_test::InfoWorld>(model));
    auto screen = w.openHelp();
    w.answer(info_test::InfoWorld::kHelpList, info_test::InfoWorld::listReply(info_test::InfoWorld::topics(3)));
    return firstRow(w.ui, screen ? screen->msgTableView : nullptr, nullptr);
}

Tops hall(const std::string& model) {
    orders_test::HallWorld w(on<orders_test::HallWorld>(model));
    w.openHallWith(Json::array({orders_test::HallWorld::order("501"), orders_test::HallWorld::order("502", 800)}));
    w.waitOutToasts();
    return firstRow(w.ui, w.table(), nullptr);
}

Tops farAway(const std::string& model) {
    orders_test::HallWorld w(on<orders_test::HallWorld>(model));
    w.openHallWith(Json::array());
    w.app.advance(1.5);
    w.ui.tap(w.hall()->qBtn);
    w.app.advance(platform::kNavigationTransitionDuration);
    auto screen = w.ui.visibleScreenAs<OrderForLongDistanceVC>();
    w.uploadPosition(20014);
    w.answer(orders_test::HallWorld::kFarList,
             orders_test::HallWorld::listReply(Json::array({orders_test::HallWorld::order("601", 12000)})));
    w.waitOutToasts();
    return firstRow(w.ui, screen ? screen->orderList : nullptr, nullptr);
}

// The vault with its totals and one day.
struct Vault : wallet_test::WalletWorld {
    std::shared_ptr<TreasuryAccountVC> screen;
    explicit Vault(const std::string& model) : WalletWorld(on<WalletWorld>(model)) {
        screen = openVault();
        answer(kTotals, {{"code", 10000}, {"data", {{"nums", 1}, {"price", "8"}, {"bond_price", "150"}}}});
        answer(kDays, listReply(Json::array({{{"day_time", 1451606400}, {"order_nums", "2"}, {"is_settlement", 0}}})));
        app.advance(1.5);
    }
};

Tops vault(const std::string& model) {
    Vault w(model);
    return firstRow(w.ui, w.screen ? w.screen->tableView : nullptr, nullptr);
}

// One of the vault's record lists, opened by `open`, its first page holding `row`.
template <class List>
Tops recordList(const std::string& model, void (*open)(Vault&), const char* path, const Json& row) {
    Vault w(model);
    if (!w.screen) return {};
    open(w);
    w.app.advance(1);
    auto screen = w.ui.visibleScreenAs<List>();
    w.answer(path, wallet_test::WalletWorld::listReply(Json::array({row})));
    w.app.advance(1.5);
    return firstRow(w.ui, screen ? screen->tableView : nullptr, nullptr);
}

Tops dayOrders(const std::string& model) {
    return recordList<DayInComeDetailVC>(model,
                                         [](Vault& w) {
                                             w.ui.selectRow(w.screen->tableView, {0, 0});
                                         },
                                         wallet_test::WalletWorld::kDayOrders,
                                         {{"order_id", 57}, {"server_price", 8.5}, {"bond_price", 2}});
}

Tops deposits(const std::string& model) {
    return recordList<DepositSettlementRecordVC>(model, [](Vault& w) { w.ui.tap(w.screen->Qbtn); },
                                                 wallet_test::WalletWorld::kMonths,
                                                 {{"mouth", 1456761600}, {"bond_price", 150}, {"is_settlement", 0}});
}

Tops points(const std::string& model) {
    wallet_test::WalletWorld w(on<wallet_test::WalletWorld>(model));
    auto screen = w.openPoints();
    w.answer(wallet_test::WalletWorld::kEquipment,
             wallet_test::WalletWorld::listReply(Json::array({{{"id", "1"},
                                                               {"title", "头盔"},
                                                               {"required_score", 500},
                                                               {"level_name", "青铜"},
                                                               {"nums", 3},
                                                               {"status", 1}}})));
    w.app.advance(1.5);
    if (!screen) return {};
    w.ui.layout();
    return {windowTop(screen->equipmentCollectionView->cellForItemAtIndexPath({0, 0})), -1};
}

}  // namespace

TEST(FirstRow, EachListStartsRightUnderWhatStandsAboveIt) {
    struct Case {
        const char* list;
        const char* model;
        std::function<Tops(const std::string&)> open;
        double top;          // where the first row lands
        bool pulls = false;  // the list has a pull-down: its first row comes back to the same place
    };
    constexpr double kBars = 64, kBanner = 40, kColumnHeader = 40;
    std::vector<Case> cases;
    for (const char* model : {"iPhone", "iPod touch"}) {
        const bool iPod = std::string(model) == "iPod touch";
        // The table starts under the bars and keeps its rows out from under them, or (on an iPod)
        // starts below them and keeps no room.
        cases.push_back({"order history", model, history, kBars, true});
        // 5 points down the screen and its rows out from under the bars, or below the bars on an iPod.
        cases.push_back({"message centre", model, messages, iPod ? kBars : 5 + kBars, true});
        cases.push_back({"help centre", model, help, 5 + kBars});
        // Tables that start below the bars, or below a banner, and keep no room of their own.
        cases.push_back({"order hall", model, hall, kBars});
        cases.push_back({"far-away list", model, farAway, kBars + kBanner});
        cases.push_back({"vault's days, under its summary and line", model, vault, 215});
        cases.push_back({"a day's orders, under their column header", model, dayOrders, kBars + kColumnHeader});
        cases.push_back({"deposit settlements, under the deposit banner and the column header", model, deposits,
                         115 + kColumnHeader});
        cases.push_back({"points grid, under its banner, strip and line", model, points, kBars + kBanner + 10 + 1});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " on an " + c.model);
        const Tops tops = c.open(c.model);
        EXPECT_EQ(tops.shown, c.top);
        if (c.pulls) {
            EXPECT_EQ(tops.afterPull, c.top) << "after a pull-down";
        }
    }
}
