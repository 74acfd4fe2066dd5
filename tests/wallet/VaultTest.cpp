// The vault: its totals, the day list with the vault's paging rule, and where it leads.
#include <gtest/gtest.h>

#include "tests/wallet/WalletWorld.h"
#include "wallet/DayInComeDetailVC.h"
#include "wallet/DepositSettlementRecordVC.h"
#include "wallet/OrderIncomeCell.h"
#include "wallet/ValutDayModel.h"
#include "widgets/NavigationBar.h"
#include "widgets/QueryBtn.h"

using platform::Json;
using wallet_test::WalletWorld;

namespace {

// Pull-down asks for max(rows, 12). Pull-up asks for (rows / 12 + 1) * 12, capped at 60. For
// example, 13 rows gives (1 + 1) * 12 = 24, 48 gives 60, and 60 stays 60.
TEST(VaultRefetchPaging, PullDownAsksForWhatIsShownAndPullUpForAPageMoreUpToSixty) {
    const struct {
        std::size_t rows;
        unsigned long down, up;
    } cases[] = {{0, 12, 12},  {12, 12, 24}, {13, 13, 24}, {35, 35, 36},
                 {37, 37, 48}, {48, 48, 60}, {59, 59, 60}, {60, 60, 60}};
    for (const auto& c : cases) {
        EXPECT_EQ(VaultRefetchPaging::headerCount(c.rows), c.down) << c.rows;
        EXPECT_EQ(VaultRefetchPaging::footerCount(c.rows), c.up) << c.rows;
    }
}

// Counts and amounts are strings, as the server sends them for a day.
Json day(std::int64_t dayTime, const char* orders, const char* income, const char* bond, int settled) {
    return {{"day_time", dayTime}, {"order_nums", orders}, {"server_price", income}, {"bond_price", bond},
            {"is_settlement", settled}};
}

// count consecutive days going back from 2016-01-01, one day (86400 s) apart, each unsettled with
// the same texts.
Json days(std::size_t count) {
    Json list = Json::array();
    for (std::size_t i = 0; i < count; ++i) list.push_back(day(1451606400 - 86400 * static_cast<std::int64_t>(i), "1", "8", "2", 0));
    return list;
}

// Each case opens a fresh vault, so the placeholders are checked before that case's totals arrive.
TEST(Vault, ShowsPlaceholdersUntilItsTotalsComeAndKeepsThemOnARefusal) {
    const struct {
        const char* name;
        Json reply;
        const char* deposit;
        const char* orders;
        const char* income;
    } cases[] = {
        {"totals", {{"code", 10000}, {"data", {{"nums", 12}, {"price", "356.5"}, {"bond_price", 20}}}},
         "20.00(元)", "12单", "356.50元"},
        {"cents above 131,072 yuan", {{"code", "10000"}, {"data", {{"nums", "3"}, {"price", 131072.01}, {"bond_price", "262144.03"}}}},
         "262144.03(元)", "3单", "131072.01元"},
        {"refused", {{"code", 10002}, {"data", {{"nums", 12}}}}, "0(元)", "0单", "0元"},
        {"data of other kinds", {{"code", 10000}, {"data", {{"nums", Json::array()}, {"price", nullptr}, {"bond_price", "x"}}}},
         "0.00(元)", "0单", "0.00元"},
        {"data that is a list", {{"code", 10000}, {"data", Json::array({1, 2})}}, "0.00(元)", "0单", "0.00元"},
        {"a negative count", {{"code", 10000}, {"data", {{"nums", -4}}}}, "0.00(元)", "0单", "0.00元"},
    };
    // A refused code leaves the placeholders as they are, with no decimals. A code-10000 reply
    // whose fields are of the wrong kind, whose data is a list, or whose count is negative shows
    // formatted zeros instead. The code may come as a number or a string. Amounts above 131072
    // keep their cents.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalletWorld w;
        auto vault = w.openVault();
        ASSERT_TRUE(vault);
        EXPECT_EQ(vault->Qbtn->integralLabel->text(), "0(元)");
        EXPECT_EQ(vault->orderCountLabel->text(), "0单");
        EXPECT_EQ(vault->incomeLabel->text(), "0元");
        // The first days request goes out together with the totals request when the vault opens.
        EXPECT_EQ(w.perpage(WalletWorld::kDays), "12") << "the first days go out beside the totals";
        w.answer(WalletWorld::kTotals, c.reply);
        EXPECT_EQ(vault->Qbtn->integralLabel->text(), c.deposit);
        EXPECT_EQ(vault->orderCountLabel->text(), c.orders);
        EXPECT_EQ(vault->incomeLabel->text(), c.income);
    }
}

TEST(Vault, DaysShowTheirStampsTextsAndTheEmptyState) {
    WalletWorld w;
    auto vault = w.openVault();
    ASSERT_TRUE(vault);
    w.ui.layout();
    EXPECT_FALSE(vault->NoIncomeLabel->isHidden());
    // The rules button stays hidden until days arrive.
    EXPECT_TRUE(vault->navBar->rightBtn->isHidden());

    // 2016-01-01 00:00 UTC is 16/01/01 in Shanghai; a day with missing texts shows no "(null)".
    Json list = Json::array({day(1451606400, "3", "8.5", "2", 1), day(1451520000, "1", "6", "2.5", 0),
                             {{"day_time", nullptr}, {"order_nums", nullptr}}, "not a day"});
    // Of the four items, the bare string is dropped, leaving three rows. The all-null day reads as
    // timestamp 0.
    w.answer(WalletWorld::kDays, WalletWorld::listReply(list));
    ASSERT_EQ(vault->datasource.size(), 3u);
    EXPECT_TRUE(vault->NoIncomeLabel->isHidden());
    EXPECT_FALSE(vault->navBar->rightBtn->isHidden());
    EXPECT_FALSE(WalletWorld::refreshing(vault->tableView));

    // A settled day gets the "yes" stamp at 64 x 52, and any other day the "no" stamp at 52 x
    // 48.5. The constraints and the laid-out frame must agree.
    const struct {
        const char* stamp;
        double width, height;
        const char* income;
        const char* bond;
        const char* line;
    } rows[] = {{"coffers_img_yes.png", 64, 52, "8.5元", "2元", "16/01/01 共3单"},
                {"coffers_img_no.png", 52, 48.5, "6元", "2.5元", "15/12/31 共1单"},
                {"coffers_img_no.png", 52, 48.5, "元", "元", "70/01/01 共单"}};
    for (long i = 0; i < 3; ++i) {
        auto cell = std::dynamic_pointer_cast<OrderIncomeCell>(w.ui.cell(vault->tableView, {0, i}));
        ASSERT_TRUE(cell);
        const auto& r = rows[i];
        EXPECT_EQ(cell->settleIV->image().name(), r.stamp);
        EXPECT_EQ(cell->IVWidth->constant(), r.width);
        EXPECT_EQ(cell->IVHeight->constant(), r.height);
        EXPECT_EQ(cell->settleIV->frame().size, (platform::Size{r.width, r.height}));
        EXPECT_EQ(cell->incomeLabel->text(), r.income);
        EXPECT_EQ(cell->bondPriceLabel->text(), r.bond);
        EXPECT_EQ(cell->dayAndOrderCountLabel->text(), r.line);
    }
    // A settled day's settlement date is its own day. An unsettled one shows the unsettled text
    // and a settlement timestamp of 0.
    EXPECT_EQ(vault->datasource[0]->description(), "日期——16/01/01\n订单总数——3\n基本收入——8.5\n保证金——2\n结算日期——16/01/01\n");
    EXPECT_EQ(vault->datasource[1]->settleDay, "未结算");
    EXPECT_EQ(vault->datasource[1]->getSettleTimeStamp(), 0u);

    // A refused reload keeps the rows and still ends the pull.
    w.ui.pullHeader(vault->tableView);
    EXPECT_TRUE(WalletWorld::refreshing(vault->tableView));
    // A refusal keeps the three rows but still ends the pull.
    w.answer(WalletWorld::kDays, {{"code", 10001}, {"msg", "没有数据"}});
    EXPECT_EQ(vault->datasource.size(), 3u);
    EXPECT_FALSE(WalletWorld::refreshing(vault->tableView));
    // An empty list empties it.
    w.ui.pullHeader(vault->tableView);
    w.answer(WalletWorld::kDays, WalletWorld::listReply(Json::array()));
    EXPECT_TRUE(vault->datasource.empty());
    EXPECT_FALSE(vault->NoIncomeLabel->isHidden());
}

TEST(Vault, AnOlderPullsLateReplyNeverReplacesNewerRows) {
    WalletWorld w;
    auto vault = w.openVault();
    w.answer(WalletWorld::kDays, WalletWorld::listReply(days(13)));
    ASSERT_EQ(vault->datasource.size(), 13u);

    // Pull-up asks for 24, then a pull-down for 13 before the first answers.
    w.ui.pullFooter(vault->tableView);
    EXPECT_EQ(w.perpage(WalletWorld::kDays), "24");
    vault->headerRereshing();
    EXPECT_EQ(w.perpage(WalletWorld::kDays), "13");
    const auto requests = w.app.requestsTo(WalletWorld::kDays);
    // The two newest requests: the pull-up's and, after it, the pull-down's.
    const auto older = requests[requests.size() - 2].id, newer = requests.back().id;
    // The newer reply lands first, so the 24 rows of the later-arriving older reply must be
    // ignored.
    w.app.http->replyJson(newer, WalletWorld::listReply(days(5)));
    w.app.settle();
    EXPECT_EQ(vault->datasource.size(), 5u);
    EXPECT_FALSE(WalletWorld::refreshing(vault->tableView));
    w.app.http->replyJson(older, WalletWorld::listReply(days(24)));
    w.app.settle();
    EXPECT_EQ(vault->datasource.size(), 5u);

    // Offline, a pull sends nothing and the pull control ends at once.
    w.app.reachability->setStatus(platform::NetworkStatus::NotReachable);
    // settle delivers the reachability change before the pull.
    w.app.settle();
    w.ui.pullFooter(vault->tableView);
    EXPECT_FALSE(WalletWorld::refreshing(vault->tableView));
}

TEST(Vault, LeadsToADaysOrdersTheSettlementsAndTheRules) {
    WalletWorld w;
    auto vault = w.openVault();
    auto nav = vault->navigationController();
    // The vault hides the system navigation bar and shows its own.
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // The banner before the totals: the settlements get the placeholder.
    ASSERT_TRUE(w.ui.tap(vault->Qbtn));
    w.app.advance(1);
    auto records = std::dynamic_pointer_cast<DepositSettlementRecordVC>(nav->topViewController());
    ASSERT_TRUE(records);
    // With the totals unanswered, the settlements screen receives the banner's placeholder as its
    // margin.
    EXPECT_EQ(records->margin, "0(元)");
    nav->popViewControllerAnimated(false);

    w.answer(WalletWorld::kDays, WalletWorld::listReply(Json::array({day(1451606400, "3", "8.5", "2", 1)})));
    w.ui.selectRow(vault->tableView, {0, 0});
    w.app.advance(1);
    auto orders = std::dynamic_pointer_cast<DayInComeDetailVC>(nav->topViewController());
    ASSERT_TRUE(orders);
    // The day's timestamp and order count are carried to the orders screen.
    EXPECT_EQ(orders->timeStamp, 1451606400u);
    EXPECT_EQ(orders->orderNums, "3");
    EXPECT_FALSE(vault->tableView->indexPathForSelectedRow());
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(nav->isNavigationBarHidden());

    // The lists' loads, with their busy overlays, end before the courier taps on.
    w.answer(WalletWorld::kMonths, WalletWorld::listReply(Json::array()));
    w.answer(WalletWorld::kDayOrders, WalletWorld::listReply(Json::array()));
    w.app.advance(1);
    ASSERT_TRUE(w.ui.tap(vault->navBar->rightBtn));
    w.app.advance(1);
    auto rules = nav->topViewController();
    EXPECT_EQ(rules->className(), "HelpDetailViewController");
    EXPECT_EQ(rules->title(), "结算规则");
    EXPECT_EQ(rules->valueForKey("_selectMsgId"), Json("8"));
}

TEST(Vault, RepliesAfterTheVaultHasGoneChangeNothing) {
    WalletWorld w;
    // A weak pointer, so the test itself does not keep the vault alive.
    std::weak_ptr<TreasuryAccountVC> weak = w.openVault();
    ASSERT_FALSE(weak.expired());
    w.ui.tapAt({30, 42});  // the title bar's back button
    w.app.advance(1);
    // hallRefreshes answers what the hall reloads on return, after which nothing else holds the
    // vault.
    w.hallRefreshes();
    EXPECT_TRUE(weak.expired());
    // Late replies for a vault that is gone must leave the hall on screen.
    w.answer(WalletWorld::kTotals, {{"code", 10000}, {"data", {{"nums", 1}}}});
    w.answer(WalletWorld::kDays, WalletWorld::listReply(days(2)));
    EXPECT_EQ(w.ui.visibleScreen()->className(), "StartViewController");
}

TEST(ValutDayModel, ReadsItsRecordAsTheServerSendsIt) {
    testing_support::TestProcess process;
    ValutDayModel model;
    // Each field comes in a kind other than usual: the time and the settled flag as strings, the
    // count as a number, and the bond as an object, which reads as empty text.
    model.setValueToModel({{"day_time", "1451606400"}, {"order_nums", 3}, {"server_price", 8.5},
                           {"bond_price", Json::object()}, {"is_settlement", "1"}});
    EXPECT_EQ(model.getTimeStamp(), 1451606400u);
    // A settled day's settlement time is its day time.
    EXPECT_EQ(model.getSettleTimeStamp(), 1451606400u);
    EXPECT_TRUE(model.isSettle);
    EXPECT_EQ(model.day, "16/01/01");
    EXPECT_EQ(model.orderNums, "3");
    EXPECT_EQ(model.inCome, "8.5");
    EXPECT_EQ(model.bondPrice, "");
    EXPECT_EQ(model.settleDay, "16/01/01");
}

}  // namespace
