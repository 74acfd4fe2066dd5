#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/WKNetWorkConnection.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "wallet/VaultRefetchPaging.h"
#include "wallet/recordCellmodel.h"

class NavigationBar;

// What the vault's two record lists share: the title bar in place of the navigation bar, a list of
// three-column rows under a column header that reloads on every appearance and on pull-down and
// pull-up by the vault's paging rule, and the empty state each list shows its own way.
class VaultRecordList : public platform::ViewController,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "Storyboard";

    void viewWillAppear(bool animated) override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    void headerRereshing();
    void footerRereshing();
    void getDataForNetworkRequestWithPageCount(unsigned long pageCount);

    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>& table, long section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(const std::shared_ptr<platform::TableView>& table,
                                                                    long section) override;
    std::optional<double> tableViewHeightForHeaderInSection(const std::shared_ptr<platform::TableView>& table,
                                                           long section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                          const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) override;

    std::shared_ptr<NavigationBar> navBar;
    std::shared_ptr<platform::TableView> tableView;
    std::vector<std::shared_ptr<recordCellmodel>> datasource;

protected:
    // The state the rows' records are read in (recordCellmodel's).
    virtual unsigned long modelState() const = 0;
    // The state a row's cell is given; none leaves the nib's own.
    virtual std::optional<unsigned long> cellState() const = 0;
    virtual std::array<const char*, 3> columnTitles() const = 0;
    // Asks for page 0 with `pageCount` rows; false when nothing went out.
    virtual bool requestRows(unsigned long pageCount, RequestCallback callback) = 0;
    virtual void showEmptyState(bool hasRows) = 0;

    // The title bar in `holder`, titled, without a right button, popping the screen on its left.
    void setUpTitleBar(const std::shared_ptr<platform::View>& holder, const std::string& title);
    // The list from `top` to the bottom of the screen, in front of everything but `emptyLabel`.
    void setUpList(double top, const std::shared_ptr<platform::View>& emptyLabel);

private:
    VaultRefetchPaging paging_;
};
