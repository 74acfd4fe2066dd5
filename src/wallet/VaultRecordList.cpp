/*
 * The shared screen of the vault's record lists. A subclass calls setUpTitleBar and setUpList,
 * then supplies the row state, cell state, column titles, request and empty state through the pure
 * virtual hooks. Every appearance and every pull starts a load through paging_: the hook
 * requestRows sends it, and the reply is filled into datasource with modelState. The table's
 * data-source methods then read datasource. setUpList must have created tableView before a reply
 * can arrive, because handling the reply reloads that table.
 */
#include "wallet/VaultRecordList.h"

#include "platform/foundation/Device.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/Nib.h"
#include "platform/ui/NavigationController.h"
#include "wallet/recordCell.h"
#include "widgets/NavigationBar.h"

void VaultRecordList::setUpTitleBar(const std::shared_ptr<platform::View>& holder, const std::string& title) {
    navBar = NavigationBar::viewFromNIB();
    navBar->setWkRightStr("");
    navBar->setWkTitle(title);
    holder->addSubview(navBar);
    // The screen owns navBar, which owns this closure, so a strong capture would form a cycle that
    // keeps the screen alive.
    std::weak_ptr<VaultRecordList> weak = self<VaultRecordList>();
    navBar->setLeftClick([weak] {
        auto screen = weak.lock();
        if (screen && screen->navigationController()) screen->navigationController()->popViewControllerAnimated(true);
    });
}

void VaultRecordList::setUpList(double top, const std::shared_ptr<platform::View>& emptyLabel) {
    const auto screen = platform::Device::current()->screenSize();
    // Full screen width, from `top` down to the screen's bottom edge; for example, `top` 64 on a
    // 568-point-tall screen gives a 504-point-tall list.
    tableView = std::make_shared<platform::TableView>(platform::Rect{0, top, screen.width, screen.height - top});
    view()->addSubview(tableView);
    auto me = self<VaultRecordList>();
    // The screen is both the data source and the delegate of its own list.
    tableView->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me));
    tableView->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me));
    tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(platform::Color::clear());
    // As the phone's lists do, so that the pull-down's text stays out of the bars above.
    tableView->setClipsToBounds(true);
    // The nib factory is registered only once, on the first list to need it.
    if (!platform::Nib::exists(recordCell::kNibName)) recordCell::registerNib();
    // Cells are registered under the nib's name, which is the identifier used when dequeuing at
    // row time.
    tableView->registerNib(recordCell::kNibName, recordCell::kNibName);
    // The empty label sits over the list, so it shows while the list has no rows.
    view()->bringSubviewToFront(emptyLabel);
    // A pull-up runs footerRereshing and a pull-down runs headerRereshing.
    platform::addFooterWithTarget(tableView, me, &VaultRecordList::footerRereshing);
    platform::addHeaderWithTarget(tableView, me, &VaultRecordList::headerRereshing);
}

void VaultRecordList::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    // Every appearance reloads as many rows as are shown, and at least one page.
    headerRereshing();
}

void VaultRecordList::headerRereshing() {
    getDataForNetworkRequestWithPageCount(VaultRefetchPaging::headerCount(datasource.size()));
}

void VaultRecordList::footerRereshing() {
    getDataForNetworkRequestWithPageCount(VaultRefetchPaging::footerCount(datasource.size()));
}

void VaultRecordList::getDataForNetworkRequestWithPageCount(unsigned long pageCount) {
    // The requests and replies capture only a weak pointer, so a pending load never keeps a closed
    // screen alive.
    std::weak_ptr<VaultRecordList> weak = self<VaultRecordList>();
    paging_.load(
        [weak, pageCount](RequestCallback done) {
            auto screen = weak.lock();
            // Once the screen is gone nothing is sent; load then sees false and ends the pull
            // controls itself.
            return screen && screen->requestRows(pageCount, std::move(done));
        },
        [weak](const platform::Json* reply) {
            auto screen = weak.lock();
            if (!screen) return;
            // The state is read once per reply and applied to every record of that reply.
            const unsigned long state = screen->modelState();
            VaultRefetchPaging::takeRows<recordCellmodel>(
                reply, screen->datasource,
                [state](recordCellmodel& row, const platform::Json& record) { row.setValueToModel(record, state); },
                screen->tableView);
        },
        tableView);
}

// ---- the list -----------------------------------------------------------------------------------

long VaultRecordList::tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long) {
    // The row count is asked on each reload, which makes this the point where the empty state
    // follows the rows.
    showEmptyState(!datasource.empty());
    return static_cast<long>(datasource.size());
}

std::shared_ptr<platform::View> VaultRecordList::tableViewViewForHeaderInSection(
    const std::shared_ptr<platform::TableView>&, long) {
    // An empty list shows no column header, and its height below is 0 to match.
    if (datasource.empty()) return nullptr;
    auto header = recordCell::viewFromNIB();
    // The header state gives the header white text on blue.
    header->setState(recordCell::kColumnHeader);
    const auto titles = columnTitles();
    header->setWkLeftStr(titles[0]);
    header->setWkMidStr(titles[1]);
    header->setWkRightStr(titles[2]);
    return header;
}

std::optional<double> VaultRecordList::tableViewHeightForHeaderInSection(const std::shared_ptr<platform::TableView>&,
                                                                        long) {
    return datasource.empty() ? 0 : recordCell::kHeight;
}

std::optional<double> VaultRecordList::tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                                       const platform::IndexPath&) {
    return recordCell::kHeight;
}

std::shared_ptr<platform::TableViewCell> VaultRecordList::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<recordCell>(
        table->dequeueReusableCellWithIdentifier(recordCell::kNibName, indexPath));
    // With no cell state, a reused cell keeps the state it already had; a new cell has the
    // deposit-row look set by awakeFromNib.
    if (auto state = cellState()) cell->setState(*state);
    // at() throws if the table asks for a row past the end of datasource.
    cell->setValueToCellFromModel(*datasource.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}
