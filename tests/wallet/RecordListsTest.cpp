// The vault's record lists: a day's orders and the monthly deposit settlements.
#include <gtest/gtest.h>

#include "tests/wallet/WalletWorld.h"
#include "wallet/DayInComeDetailVC.h"
#include "wallet/DepositSettlementRecordVC.h"
#include "wallet/recordCell.h"
#include "widgets/NavigationBar.h"
#include "widgets/QueryBtn.h"

using platform::Color;
using platform::Json;
using wallet_test::WalletWorld;

namespace {

// Used two ways in these tests: as the text colour of an order row's id and of ordinary cells, and
// as the header cell's background.
const Color kBlue = Color::rgb255(29, 114, 254);

// The vault open, its first replies in, and one of its lists pushed.
struct Lists : WalletWorld {
    // Kept so each test can reach the lists through the vault's own row and deposit banner, and
    // can compare it with the visible screen.
    std::shared_ptr<TreasuryAccountVC> vault;
    // The totals are answered first, so the banner holds a deposit of 150 that the settlements
    // screen copies. Then a one-day list is answered, so row 0 exists for openDay.
    Lists() {
        vault = openVault();
        answer(kTotals, {{"code", 10000}, {"data", {{"nums", 1}, {"price", "8"}, {"bond_price", "150"}}}});
        answer(kDays, listReply(Json::array({{{"day_time", 1451606400}, {"order_nums", "2"}, {"is_settlement", 0}}})));
    }
    // advance(1) lets the push finish before the visible screen is read. The cast yields null if
    // another screen is on top, which each test's ASSERT_TRUE catches.
    std::shared_ptr<DayInComeDetailVC> openDay() {
        ui.selectRow(vault->tableView, {0, 0});
        app.advance(1);
        return std::dynamic_pointer_cast<DayInComeDetailVC>(ui.visibleScreen());
    }
    std::shared_ptr<DepositSettlementRecordVC> openDeposits() {
        ui.tap(vault->Qbtn);
        app.advance(1);
        return std::dynamic_pointer_cast<DepositSettlementRecordVC>(ui.visibleScreen());
    }
    // Null when the cell at row i is not a recordCell, so callers that dereference it straight
    // away depend on the row existing.
    std::shared_ptr<recordCell> row(const std::shared_ptr<platform::TableView>& list, long i) {
        return std::dynamic_pointer_cast<recordCell>(ui.cell(list, {0, i}));
    }
    // Left, middle and right, in that order, to match the three-element vectors the tests compare
    // against.
    static std::vector<std::string> texts(const recordCell& cell) {
        return {cell.leftLabel->text(), cell.middleLabel->text(), cell.rightLabel->text()};
    }
};

// Each field is taken as Json so a test can send a number, a string, null or an array where the
// server would send a value.
Json order(const Json& id, const Json& income, const Json& bond) {
    return {{"order_id", id}, {"server_price", income}, {"bond_price", bond}};
}

TEST(DayOrders, ListsTheDaysOrdersUnderAColumnHeaderAndOpensEach) {
    Lists w;
    auto list = w.openDay();
    ASSERT_TRUE(list);
    // The selected day's day_time goes out as the request's "time" field, as a string.
    EXPECT_EQ(w.app.requestsTo(WalletWorld::kDayOrders).back().field("time"), "1451606400");
    EXPECT_EQ(w.perpage(WalletWorld::kDayOrders), "12");
    EXPECT_EQ(list->navBar->titleLabel->text(), "每日明细");
    // Layout runs first so the empty label's state is settled before it is checked. It shows while
    // no orders have come.
    w.ui.layout();
    EXPECT_FALSE(list->NoDetail->isHidden());

    // Three orders: a numeric id with numbers, a string id with a null income and an array bond,
    // and one with only an income. Null and array values show as empty text, while a missing id
    // shows "0" and a missing bond shows nothing.
    w.answer(WalletWorld::kDayOrders,
             WalletWorld::listReply(Json::array({order(57, 8.5, 2), order("58", nullptr, Json::array()),
                                                 {{"server_price", "6"}}}),
                                    "10000"));
    EXPECT_TRUE(list->NoDetail->isHidden());
    auto first = w.row(list->tableView, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(Lists::texts(*first), (std::vector<std::string>{"57", "8.5", "2"}));
    // The arrow and the blue id mark an ordinary order row as one that opens.
    EXPECT_FALSE(first->arrowIV->isHidden());
    EXPECT_EQ(first->leftLabel->textColor(), kBlue);
    EXPECT_EQ(Lists::texts(*w.row(list->tableView, 1)), (std::vector<std::string>{"58", "", ""}));
    EXPECT_EQ(Lists::texts(*w.row(list->tableView, 2)), (std::vector<std::string>{"0", "6", ""}));
    // The section header reuses recordCell for the column titles and is laid out 40 points high on
    // the blue background.
    auto header = std::dynamic_pointer_cast<recordCell>(list->tableView->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(Lists::texts(*header), (std::vector<std::string>{"订单编号", "基本收入", "保证金"}));
    EXPECT_EQ(header->contentView()->backgroundColor(), kBlue);
    EXPECT_EQ(list->tableView->rectForHeaderInSection(0).height(), 40);

    // The pushed detail gets the order id as the string "57" even though the server sent the
    // number 57, and the selection is cleared after the push.
    w.ui.selectRow(list->tableView, {0, 0});
    w.app.advance(1);
    auto detail = w.ui.visibleScreen();
    EXPECT_EQ(detail->className(), "OrderDetailViewController");
    EXPECT_EQ(detail->valueForKey("orderID"), Json("57"));
    EXPECT_FALSE(list->tableView->indexPathForSelectedRow());
}

TEST(DepositSettlements, ShowMonthsAmountsAndSettlementDaysUnderTheVaultsDeposit) {
    Lists w;
    auto list = w.openDeposits();
    ASSERT_TRUE(list);
    // The banner's text comes from the totals' bond_price "150" answered in the Lists constructor,
    // formatted with two decimals.
    EXPECT_EQ(list->Qbtn->integralLabel->text(), "150.00(元)");
    EXPECT_EQ(list->navBar->titleLabel->text(), "保证金结算记录");
    // March 2016 and the 5th of April 2016, Shanghai time.
    const std::int64_t march = 1456761600, april5 = 1459785600;
    // Three months: a numeric month not yet settled, the same month as a string with a settlement
    // time and cents above 131072, and a record that is all null.
    w.answer(WalletWorld::kMonths,
             WalletWorld::listReply(Json::array({{{"mouth", march}, {"bond_price", 150}, {"is_settlement", 0}},
                                                 {{"mouth", std::to_string(march)}, {"bond_price", "131072.01"},
                                                  {"is_settlement", 1}, {"settlement_time", april5}},
                                                 {{"mouth", nullptr}, {"bond_price", nullptr}, {"is_settlement", nullptr}}})));
    // Months show as yy/MM and amounts with a plus sign and two decimals. The last column shows
    // the settlement day as yy/MM/dd, or the unsettled text. A null month reads as 0, which is
    // 70/01.
    EXPECT_EQ(Lists::texts(*w.row(list->tableView, 0)), (std::vector<std::string>{"16/03", "+150.00(元)", "未结算"}));
    EXPECT_EQ(Lists::texts(*w.row(list->tableView, 1)), (std::vector<std::string>{"16/03", "+131072.01(元)", "16/04/05"}));
    EXPECT_EQ(Lists::texts(*w.row(list->tableView, 2)), (std::vector<std::string>{"70/01", "+0.00(元)", "未结算"}));
    // Settlement rows hide the arrow because, as the tap below shows, they open nothing.
    EXPECT_TRUE(w.row(list->tableView, 0)->arrowIV->isHidden());
    // While rows exist, record is set and the table sits below the banner at y 115.
    EXPECT_TRUE(list->record);
    EXPECT_EQ(list->tableView->frame().y(), 115);
    EXPECT_FALSE(list->qBtnSuperView->isHidden());

    // A tap opens nothing.
    w.ui.selectRow(list->tableView, {0, 0});
    w.app.advance(1);
    EXPECT_EQ(w.ui.visibleScreen(), list);

    // An empty pull-down reply clears record and hides the banner and both separators. The table
    // then fills the 320 x 568 screen below its 64-point bar and has no header.
    w.ui.pullHeader(list->tableView);
    w.answer(WalletWorld::kMonths, WalletWorld::listReply(Json::array()));
    EXPECT_FALSE(list->record);
    EXPECT_FALSE(list->NoRecord->isHidden());
    for (const auto& part : std::vector<std::shared_ptr<platform::View>>{list->qBtnSuperView, list->separateIV,
                                                                         list->separateLine})
        EXPECT_TRUE(part->isHidden());
    EXPECT_EQ(list->tableView->frame(), (platform::Rect{0, 64, 320, 568 - 64}));
    EXPECT_FALSE(list->tableView->headerViewForSection(0));
}

TEST(DepositSettlements, ComingBackAsksAgainForTheRowsShownAndShowsEachOnce) {
    Lists w;
    auto list = w.openDeposits();
    Json months = Json::array();
    // 24 months, each 31 days (2678400 s) before the last, with amount i.
    for (int i = 0; i < 24; ++i) months.push_back({{"mouth", 1456761600 - i * 2678400}, {"bond_price", i}});
    // The first load is answered empty, so the pull-up that follows starts from no rows and asks
    // for footerCount(0), which is 12.
    w.answer(WalletWorld::kMonths, WalletWorld::listReply(Json::array()));
    w.ui.pullFooter(list->tableView);
    EXPECT_EQ(w.perpage(WalletWorld::kMonths), "12");
    w.answer(WalletWorld::kMonths, WalletWorld::listReply(months));
    EXPECT_EQ(list->datasource.size(), 24u);

    // Out to the rules page and back: the list loads again, 24 rows, each once.
    auto nav = list->navigationController();
    // A plain screen pushed and popped stands in for the rules page. On return the reload asks for
    // the 24 rows shown. After the same 24 are answered again the count stays 24, so the reload
    // replaces the rows rather than adding to them.
    nav->pushViewController(std::make_shared<platform::ViewController>(), false);
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(w.perpage(WalletWorld::kMonths), "24");
    w.answer(WalletWorld::kMonths, WalletWorld::listReply(months));
    EXPECT_EQ(list->datasource.size(), 24u);
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 24);

    // The back button pops to the vault, whose bar stays hidden.
    w.app.advance(1);
    w.ui.tapAt({30, 42});
    w.app.advance(1);
    EXPECT_EQ(w.ui.visibleScreen(), w.vault);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

TEST(RecordCell, EachStateHasItsLook) {
    // Set up before the cell is loaded from its NIB.
    testing_support::TestProcess process;
    auto cell = recordCell::viewFromNIB();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->state(), 0u) << "as it wakes";
    // State 2 is the header's look, white on blue. State 1 is a row that opens, with an arrow.
    // States 0 and 5 are plain rows.
    const struct {
        unsigned long state;
        Color text, background;
        bool arrow;
    } looks[] = {{2, Color::white(), kBlue, false},
                 {0, kBlue, Color::white(), false},
                 {1, kBlue, Color::white(), true},
                 {5, kBlue, Color::white(), false}};
    for (const auto& look : looks) {
        cell->setState(look.state);
        EXPECT_EQ(cell->state(), look.state);
        EXPECT_EQ(cell->middleLabel->textColor(), look.text) << look.state;
        EXPECT_EQ(cell->contentView()->backgroundColor(), look.background) << look.state;
        EXPECT_EQ(cell->arrowIV->isHidden(), !look.arrow) << look.state;
    }
    // Only the arrow answers to a state past the table's.
    cell->setState(2);
    cell->setState(5);
    EXPECT_EQ(cell->middleLabel->textColor(), Color::white());
}

}  // namespace
