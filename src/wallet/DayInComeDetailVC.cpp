/*
 * Shows one day's orders as a paged list built by VaultRecordList. After the base set-up, it puts
 * up its own blue title bar and hands the list its top edge and empty-state label. Rows are
 * fetched through AppManager for the stored day. A tap pushes the order's detail scene, passing
 * the order number.
 */
#include "wallet/DayInComeDetailVC.h"

#include "api/AppManager.h"
#include "platform/ui/NavigationController.h"
#include "util/SBManager.h"
#include "util/ViewGeometry.h"
#include "widgets/NavigationBar.h"

void DayInComeDetailVC::viewDidLoad() {
    // The base set-up runs first, and the screen's own changes are applied after it.
    VaultRecordList::viewDidLoad();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    setUpTitleBar(NavBarSuperView, "每日明细");
    datasource.clear();
    view()->setBackgroundColor(platform::Color::rgb255(238, 238, 238));
    navBar->setBackgroundColor(platform::Color::clear());
    NavBarSuperView->setBackgroundColor(platform::Color::rgb255(29, 114, 254));
    // The list starts at the title bar holder's bottom edge, 64 points in the scene.
    setUpList(bottomS(*NavBarSuperView), NoDetail);
}

bool DayInComeDetailVC::requestRows(unsigned long pageCount, RequestCallback callback) {
    auto client = AppManager::sharedManager();
    // Returns false without any request when there is no AppManager.
    return client && client->getDayOrderWithTime(timeStamp, pageCount, std::move(callback));
}

void DayInComeDetailVC::showEmptyState(bool hasRows) { NoDetail->setHidden(hasRows); }

void DayInComeDetailVC::tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                         const platform::IndexPath& indexPath) {
    // Deselected at once, without animation, so the row is not left highlighted after the user
    // comes back.
    table->deselectRowAtIndexPath(indexPath, false);
    const auto& row = *datasource.at(static_cast<std::size_t>(indexPath.row));
    // The first column of the row (leftStr) holds the order number, which the detail page reads
    // through key-value coding as orderID.
    auto detail = SBManager::sharedSBManager()->getVCWithVCIdentifier(kOrderDetailScene, kStoryboardName);
    // The page loads the order itself; a new page has no order record, so none needs clearing.
    detail->setValueForKey(platform::Json(row.leftStr), "orderID");
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}
