/*
 * Lists the monthly deposit settlements, with a banner at the top showing the unsettled deposit.
 * Loading follows VaultRecordList. setRecord, called from showEmptyState, shows or hides the
 * banner parts and the empty label, and moves the table to match.
 */
#include "wallet/DepositSettlementRecordVC.h"

#include "api/AppManager.h"
#include "platform/foundation/Device.h"
#include "platform/ui/NavigationController.h"
#include "util/ViewGeometry.h"
#include "widgets/NavigationBar.h"
#include "widgets/QueryBtn.h"

namespace {
// Where the list starts under the banner, and in its place without rows.
constexpr double kListTopWithBanner = 115;
// 115 is the bottom of the hairline in the scene (114 + 1). 64 is the bottom of the title bar
// holder.
constexpr double kListTopAlone = 64;
}  // namespace

void DepositSettlementRecordVC::viewDidLoad() {
    VaultRecordList::viewDidLoad();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    datasource.clear();
    Qbtn = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleDepositDeduction);
    setUpTitleBar(navBarSuperViwe, "保证金结算记录");
    qBtnSuperView->setBackgroundColor(platform::Color::white());
    navBarSuperViwe->setBackgroundColor(platform::Color::rgb255(29, 114, 254));
    // The banner fills its 40-point holder exactly.
    Qbtn->setFrame(qBtnSuperView->bounds());
    qBtnSuperView->addSubview(Qbtn);
    // A missing margin shows as an empty string.
    Qbtn->setIntegral(margin.value_or(""));
    // The list starts where the scene's hairline ends, at 115.
    setUpList(bottomS(*separateLine), NoRecord);
}

bool DepositSettlementRecordVC::requestRows(unsigned long pageCount, RequestCallback callback) {
    auto client = AppManager::sharedManager();
    return client && client->getMonthMarginWithPage(0, pageCount, std::move(callback));
}

void DepositSettlementRecordVC::setRecord(bool hasRows) {
    record = hasRows;
    NoRecord->setHidden(hasRows);
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{qBtnSuperView, separateIV, separateLine})
        part->setHidden(!hasRows);
    // For example, a screen 667 points tall gives the table top 115 and height 552 when there are
    // rows, or top 64 and height 603 when there are none.
    const double top = hasRows ? kListTopWithBanner : kListTopAlone;
    const double height = platform::Device::current()->screenSize().height - top;
    setTopS(*tableView, top);
    setHeightS(*tableView, height);
}
