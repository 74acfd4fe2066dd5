#pragma once
#include <memory>
#include <string>
#include <vector>

#include "menu/MenuCell.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/NavigationController.h"
#include "tests/menu/MenuWorld.h"
#include "wallet/IntegralViewController.h"
#include "wallet/TreasuryAccountVC.h"

namespace wallet_test {

// The app on an approved courier's hall, with the menu's wallet screens a few taps away and the
// wallet's requests answered by the test.
class WalletWorld : public menu_test::MenuWorld {
public:
    static constexpr const char* kTotals = "/Home/Vault/index";
    static constexpr const char* kDays = "/Home/Vault/day";
    static constexpr const char* kDayOrders = "/Home/Vault/day_order";
    static constexpr const char* kMonths = "/Home/Vault/month";
    static constexpr const char* kEquipment = "/Home/Equipment/index";
    static constexpr const char* kExchange = "/Home/Equipment/exchange";

    using menu_test::MenuWorld::MenuWorld;

    std::shared_ptr<TreasuryAccountVC> openVault() { return openFromMenu<TreasuryAccountVC>(1); }
    std::shared_ptr<IntegralViewController> openPoints() { return openFromMenu<IntegralViewController>(2); }

    void answer(const std::string& path, const platform::Json& reply) { app.answer(path, reply); }
    bool pending(const std::string& path) const { return app.http->findPending(path).has_value(); }
    // The page size the newest request to `path` asked for.
    std::string perpage(const std::string& path) const {
        return app.requestsTo(path).back().field("perpage").value_or("?");
    }
    static platform::Json listReply(const platform::Json& items, const platform::Json& code = 10000) {
        return {{"code", code}, {"msg", "ok"}, {"data", {{"lists", items}}}};
    }
    static bool refreshing(const std::shared_ptr<platform::TableView>& list) {
        return platform::isHeaderRefreshing(list) || platform::isFooterRefreshing(list);
    }
};

}  // namespace wallet_test
