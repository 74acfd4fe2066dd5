// The side menu, the vault with its record lists and the points grid as a courier sees them, one
// picture for each state that looks different. Replies are scripted with fixed days, so that the
// pictures do not move with the calendar.
#include <gtest/gtest.h>

#include "platform/foundation/FileManager.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tests/menu/MenuWorld.h"
#include "tests/render/ReferenceImage.h"
#include "tests/wallet/WalletWorld.h"
#include "wallet/CollectionViewCell.h"
#include "wallet/DayInComeDetailVC.h"
#include "wallet/DepositSettlementRecordVC.h"
#include "widgets/QueryBtn.h"

using platform::Json;
using wallet_test::WalletWorld;

namespace {

constexpr std::int64_t kDay = 1451606400;  // 2016-01-01 08:00 in Shanghai

// The courier record stored before every screen; its numbers are given as strings.
Json courier() {
    return {{"user_name", "张师傅"}, {"level", "白银骑士"}, {"user_score", "4.8"}, {"experience", "320"},
            {"max_experience", "500"}, {"user_order_total", "4"}, {"user_order_price", "46.00"}, {"integral", "1280"}};
}

class Screens : public WalletWorld {
public:
    // Installs TextLayout's measurer before launch, so view layouts measure text the way the
    // renderer draws it.
    static Options options() {
        Options o = defaultOptions();
        o.beforeLaunch = [](testing_support::AppHarness&) { platform::TextLayout::installMeasurer(); };
        return o;
    }
    // The record is stored in the constructor, before any test opens a screen.
    Screens() : WalletWorld(options()) { storeRecord(courier()); }

    ::testing::AssertionResult matches(const std::string& name) {
        app.settle();
        auto frame = renderer.renderScreen();
        // Any character drawn without a glyph fails the picture, naming the count, before the
        // reference is compared.
        if (renderer.stats().unknownGlyphs != 0)
            return ::testing::AssertionFailure() << name << ": " << renderer.stats().unknownGlyphs << " characters without a glyph";
        return render_test::matchesReference(*frame, name);
    }
    // The busy overlays and toasts of the replies fade before the picture.
    void answerAndSettle(const std::string& path, const Json& reply) {
        answer(path, reply);
        app.advance(1.5);
    }

    // The vault with its totals and these days, their replies' overlays gone.
    std::shared_ptr<TreasuryAccountVC> openVaultWith(std::initializer_list<Json> days) {
        auto vault = openVault();
        // The totals reply is answered first, then the days list built from the given records, and
        // each waits out its overlay.
        answerAndSettle(kTotals, {{"code", 10000}, {"data", {{"nums", 4}, {"price", "46.00"}, {"bond_price", "7.00"}}}});
        answerAndSettle(kDays, listReply(Json(std::vector<Json>(days))));
        return vault;
    }

    platform::Renderer renderer;
};

// A day's counts and sums are strings; settled is 1 or 0.
Json day(std::int64_t dayTime, const char* orders, const char* income, const char* bond, int settled) {
    return {{"day_time", dayTime}, {"order_nums", orders}, {"server_price", income}, {"bond_price", bond},
            {"is_settlement", settled}};
}

TEST(WalletScreens, MenuBesideTheHall) {
    Screens s;
    s.openDrawer();
    EXPECT_TRUE(s.matches("menu_open"));
}

TEST(WalletScreens, VaultWithDaysAndEmpty) {
    Screens s;
    // Days are whole 86400-second steps back from kDay: the same day, two days before and nine
    // days before, with only the last one settled.
    auto vault = s.openVaultWith(
        {day(kDay, "2", "20.50", "4.00", 0), day(kDay - 2 * 86400, "1", "16.00", "3.00", 0),
         day(kDay - 9 * 86400, "1", "9.50", "2.00", 1)});
    ASSERT_TRUE(vault);
    EXPECT_TRUE(s.matches("vault"));

    // Pulling the table's header asks for the days again; an empty list gives the empty state.
    s.ui.pullHeader(vault->tableView);
    s.answerAndSettle(WalletWorld::kDays, WalletWorld::listReply(Json::array()));
    EXPECT_TRUE(s.matches("vault_empty"));
}

TEST(WalletScreens, DayOrdersAndDepositSettlements) {
    Screens s;
    auto vault = s.openVaultWith({day(kDay, "2", "20.50", "4.00", 0)});
    ASSERT_TRUE(vault);
    // Selecting the first row opens that day's order list, whose request is answered after a
    // second.
    s.ui.selectRow(vault->tableView, {0, 0});
    s.app.advance(1);
    s.answerAndSettle(WalletWorld::kDayOrders,
                      WalletWorld::listReply(Json::array({{{"order_id", "9001"}, {"server_price", "8.00"}, {"bond_price", "2.00"}},
                                                          {{"order_id", "9002"}, {"server_price", "12.50"}, {"bond_price", "2.00"}}})));
    EXPECT_TRUE(s.matches("day_orders"));

    s.ui.tapAt({30, 42});
    s.app.advance(1);
    // The vault's Qbtn banner leads to the deposit settlement records, which must then be the
    // visible screen.
    s.ui.tap(vault->Qbtn);
    s.app.advance(1);
    auto deposits = std::dynamic_pointer_cast<DepositSettlementRecordVC>(s.ui.visibleScreen());
    ASSERT_TRUE(deposits);
    // One month unsettled, and one settled with its settlement time.
    s.answerAndSettle(WalletWorld::kMonths,
                      WalletWorld::listReply(Json::array({{{"mouth", 1451577600}, {"bond_price", "9.00"}, {"is_settlement", 0}},
                                                          {{"mouth", 1448899200}, {"bond_price", "150.00"}, {"is_settlement", 1},
                                                           {"settlement_time", 1451923200}}})));
    EXPECT_TRUE(s.matches("deposit_records"));

    s.ui.pullHeader(deposits->tableView);
    s.answerAndSettle(WalletWorld::kMonths, WalletWorld::listReply(Json::array()));
    EXPECT_TRUE(s.matches("deposit_records_empty"));
}

TEST(WalletScreens, PointsGridAndAnExchange) {
    Screens s;
    // Pictures come from the source tree; a missing file is served as an empty body.
    const std::string pictures = std::string(COURIER_SOURCE_DIR) + "/resources/sandbox/pictures/";
    Json items = Json::array();
    const struct {
        const char* id;
        const char* file;
        const char* title;
        int score, nums, status;
        const char* level;
    } shop[] = {{"301", "helmet.png", "安全头盔", 500, 12, 1, "青铜骑士"},
                {"302", "box.png", "保温配送箱", 800, 5, 1, "白银骑士"},
                {"305", "holder.png", "手机支架", 200, 0, 1, "新手"},
                {"306", "uniform.png", "冬季工作服", 1200, 8, 0, "白银骑士"}};
    for (const auto& item : shop) {
        // Each picture is scripted at its own address before the grid opens, so the grid's request
        // for it finds a reply.
        const std::string address = std::string("http://127.0.0.1:8080/pictures/") + item.file;
        s.app.http->respondTo(address, testing_support::ScriptedHttpClient::makeResult(
                                           200, "image/png", platform::FileManager::readFile(pictures + item.file).value_or("")));
        items.push_back({{"id", item.id}, {"pic", address}, {"title", item.title}, {"required_score", item.score},
                         {"level_name", item.level}, {"nums", item.nums}, {"status", item.status}});
    }
    auto points = s.openPoints();
    ASSERT_TRUE(points);
    s.answerAndSettle(WalletWorld::kEquipment, WalletWorld::listReply(items));
    // Work left on worker threads is finished and the app settled again, so the pictures are in
    // the frame.
    s.app.process.loop().drainWorkers();
    s.app.settle();
    EXPECT_TRUE(s.matches("points"));

    auto first = points->equipmentCollectionView->cellForItemAtIndexPath({0, 0});
    // Taps the exchange button of the first cell, found by its tag. The exchange reply is a
    // success, and the list is answered again.
    ASSERT_TRUE(s.ui.tap(first->viewWithTag(CollectionViewCell::kExchangeTag)));
    s.answer(WalletWorld::kExchange, {{"code", 10010}, {"msg", "兑换成功"}});
    s.answer(WalletWorld::kEquipment, WalletWorld::listReply(items));
    // Only 0.4 seconds pass before the picture, less than the 1.5 of answerAndSettle.
    s.app.advance(0.4);
    EXPECT_TRUE(s.matches("points_exchanged"));
}

}  // namespace
