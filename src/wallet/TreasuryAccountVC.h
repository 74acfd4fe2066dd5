#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "wallet/ValutDayModel.h"
#include "wallet/VaultRefetchPaging.h"

class NavigationBar;
class QueryBtn;

// The vault (scene "TreasuryAccount"), the courier's account summary, presented by the side menu:
// the order total, the income and the unsettled deposit, and a list of days with each day's income,
// deposit and order count. A day opens its orders, the deposit banner the monthly settlements and
// the title bar's right button the settlement rules.
class TreasuryAccountVC : public platform::ViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
public:
    static constexpr const char* kSceneIdentifier = "TreasuryAccount";
    static constexpr const char* kStoryboardName = "Storyboard";
    static constexpr const char* kHelpScene = "helpPage";
    static constexpr const char* kRulesTopic = "8";
    static constexpr const char* kRulesTitle = "结算规则";

    std::string className() const override { return "TreasuryAccountVC"; }

    // The scene (TreasuryAccountVCScene.cpp).
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    void headerRereshing();
    void footerRereshing();
    void getDataForNetworkRequestWithPageCount(unsigned long pageCount);
    void getVaultDataOK(const platform::Json* reply);

    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>& table, long section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                          const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                          const platform::IndexPath& indexPath) override;

    // ---- outlets of the scene
    std::shared_ptr<platform::View> navBarSuperView;
    std::shared_ptr<platform::View> qBtnSuperView;
    std::shared_ptr<platform::Label> orderCountLabel;
    std::shared_ptr<platform::Label> incomeLabel;
    std::shared_ptr<platform::ImageView> separateLine;
    std::shared_ptr<platform::Label> NoIncomeLabel;

    // ---- made in code
    std::shared_ptr<NavigationBar> navBar;
    std::shared_ptr<QueryBtn> Qbtn;
    std::shared_ptr<platform::TableView> tableView;
    std::vector<std::shared_ptr<ValutDayModel>> datasource;

private:
    void setUpBars();
    void setUpList();
    std::shared_ptr<TreasuryAccountVC> me() { return self<TreasuryAccountVC>(); }
    VaultRefetchPaging paging_;
};
