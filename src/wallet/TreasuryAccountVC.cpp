/*
 * Runs the vault screen: the totals and the paged list of days. viewDidLoad puts the title bar and
 * the deposit banner into their holders from loadView, sets up the table, shows zero placeholders,
 * then sends the totals request and the first day request side by side. getVaultDataOK writes the
 * totals into the labels and the banner. Header and footer pulls both go through
 * getDataForNetworkRequestWithPageCount, where paging_ sends the request and takeRows merges the
 * reply into datasource, which the table methods read. The title bar, the banner and a selected
 * row each push another storyboard scene onto the navigation controller.
 */
#include "wallet/TreasuryAccountVC.h"

#include "api/AppManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "util/SBManager.h"
#include "util/ViewGeometry.h"
#include "wallet/DayInComeDetailVC.h"
#include "wallet/DepositSettlementRecordVC.h"
#include "wallet/OrderIncomeCell.h"
#include "widgets/NavigationBar.h"
#include "widgets/QueryBtn.h"

using platform::Json;

namespace {
// Reply code that getVaultDataOK requires; any other code leaves the placeholders as they are.
constexpr std::int64_t kVaultLoaded = 10000;
}

void TreasuryAccountVC::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // viewWillAppear hides the bar again each time the screen comes back, since this screen draws
    // its own title bar.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    setUpBars();
    setUpList();

    // Placeholders shown until the totals reply arrives.
    Qbtn->setIntegral("0(元)");
    orderCountLabel->setText("0单");
    incomeLabel->setText("0元");
    // Emptied so that the first header load counts from zero rows.
    datasource.clear();

    // The totals and the first days load side by side; a reply after the screen has gone is dropped.
    std::weak_ptr<TreasuryAccountVC> weak = me();
    if (auto client = AppManager::sharedManager())
        client->getVaultDataWithCallBack([weak](const platform::HttpError*, const Json* reply) {
            if (auto screen = weak.lock()) screen->getVaultDataOK(reply);
        });
    // The first page of days comes through the same path as a pull-down.
    headerRereshing();
}

void TreasuryAccountVC::setUpBars() {
    Qbtn = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleDeposit);
    navBar = NavigationBar::viewFromNIB();
    // The banner fills its holder, which loadView makes 50 points high across the screen.
    Qbtn->setFrame(qBtnSuperView->bounds());
    qBtnSuperView->addSubview(Qbtn);
    navBarSuperView->addSubview(navBar);
    // The bar's nib has no texts of its own: the vault's title and its rules button.
    navBar->setWkTitle("账户金库");
    navBar->setWkRightStr(kRulesTitle);
    navBar->rightBtn->titleLabel()->setFont(platform::Font::systemFont(15));

    std::weak_ptr<TreasuryAccountVC> weak = me();
    navBar->setLeftClick([weak] {
        if (auto screen = weak.lock()) screen->dismissViewControllerAnimated(false);
    });
    navBar->setRightClick([weak] {
        auto screen = weak.lock();
        if (!screen || !screen->navigationController()) return;
        // The help scene gets the rules topic through the "_selectMsgId" key and the rules title
        // before it is pushed.
        auto help = SBManager::sharedSBManager()->getVCWithVCIdentifier(kHelpScene, kStoryboardName);
        help->setValueForKey(Json(kRulesTopic), "_selectMsgId");
        help->setTitle(kRulesTitle);
        screen->navigationController()->pushViewController(help, true);
    });
    Qbtn->setClick([weak] {
        auto screen = weak.lock();
        if (!screen || !screen->navigationController()) return;
        auto records = std::dynamic_pointer_cast<DepositSettlementRecordVC>(
            SBManager::sharedSBManager()->getVCWithVCIdentifier(DepositSettlementRecordVC::kSceneIdentifier,
                                                                kStoryboardName));
        // When the storyboard gives no DepositSettlementRecordVC, nothing is pushed.
        if (!records) return;
        // Passes the banner's current deposit text, such as "0(元)" before the totals arrive, to
        // the records screen.
        records->setMargin(screen->Qbtn->integral());
        screen->navigationController()->pushViewController(records, true);
    });
}

void TreasuryAccountVC::setUpList() {
    const auto screen = platform::Device::current()->screenSize();
    // The list starts under the hairline, whose bottom is at 215, so on a 667-point screen it is
    // 452 high.
    const double top = bottomS(*separateLine);
    tableView = std::make_shared<platform::TableView>(platform::Rect{0, top, screen.width, screen.height - top});
    tableView->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me()));
    tableView->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me()));
    tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(platform::Color::rgb255(238, 238, 238));
    // As the phone's lists do, so that the pull-down's text stays out of the banner above.
    tableView->setClipsToBounds(true);
    platform::addFooterWithTarget(tableView, me(), &TreasuryAccountVC::footerRereshing);
    platform::addHeaderWithTarget(tableView, me(), &TreasuryAccountVC::headerRereshing);
    // Registered once per process, as in the points grid.
    if (!platform::Nib::exists(OrderIncomeCell::kNibName)) OrderIncomeCell::registerNib();
    tableView->registerNib(OrderIncomeCell::kNibName, OrderIncomeCell::kNibName);
    view()->addSubview(tableView);
    // Raised above the table so that the empty-list text is not hidden by it.
    view()->bringSubviewToFront(NoIncomeLabel);
}

void TreasuryAccountVC::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
}

// ---- totals -------------------------------------------------------------------------------------

void TreasuryAccountVC::getVaultDataOK(const Json* reply) {
    // A missing reply or a missing code also fails this check.
    if (platform::integerValue(platform::lookup(reply, "code")) != kVaultLoaded) return;
    const Json* data = platform::lookup(reply, "data");
    // Amounts in double precision: single precision loses the cents above 131,072 yuan.
    Qbtn->setIntegral(platform::format("%.2lf(元)", platform::doubleValue(platform::lookup(data, "bond_price"))));
    const std::int64_t orders = platform::integerValue(platform::lookup(data, "nums"));
    // Negative counts are clamped to zero before the unsigned cast: -3 shows as "0单".
    orderCountLabel->setText(platform::format("%lu单", static_cast<unsigned long>(std::max<std::int64_t>(orders, 0))));
    incomeLabel->setText(platform::format("%.2lf元", platform::doubleValue(platform::lookup(data, "price"))));
}

// ---- days ---------------------------------------------------------------------------------------

void TreasuryAccountVC::headerRereshing() {
    // VaultRefetchPaging derives the count from the number of rows held now.
    getDataForNetworkRequestWithPageCount(VaultRefetchPaging::headerCount(datasource.size()));
}

void TreasuryAccountVC::footerRereshing() {
    getDataForNetworkRequestWithPageCount(VaultRefetchPaging::footerCount(datasource.size()));
}

void TreasuryAccountVC::getDataForNetworkRequestWithPageCount(unsigned long pageCount) {
    std::weak_ptr<TreasuryAccountVC> weak = me();
    // The sender returns whether the request went out; with no client it returns false.
    paging_.load(
        [pageCount](RequestCallback done) {
            auto client = AppManager::sharedManager();
            return client && client->getVaultDayWithPage(0, pageCount, std::move(done));
        },
        [weak](const Json* reply) {
            auto screen = weak.lock();
            if (!screen) return;
            // Each record in the reply becomes a ValutDayModel through setValueToModel; takeRows
            // puts the models into datasource and is given the table.
            VaultRefetchPaging::takeRows<ValutDayModel>(
                reply, screen->datasource, [](ValutDayModel& day, const Json& record) { day.setValueToModel(record); },
                screen->tableView);
        },
        tableView);
}

long TreasuryAccountVC::tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long) {
    // The empty-list label and the rules button follow the row count here, so they update on every
    // reload.
    NoIncomeLabel->setHidden(!datasource.empty());
    navBar->setIsRightBtnHidde(datasource.empty());
    return static_cast<long>(datasource.size());
}

std::optional<double> TreasuryAccountVC::tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                                         const platform::IndexPath&) {
    return OrderIncomeCell::kHeight;
}

std::shared_ptr<platform::TableViewCell> TreasuryAccountVC::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<OrderIncomeCell>(
        table->dequeueReusableCellWithIdentifier(OrderIncomeCell::kNibName, indexPath));
    // at() throws when the row is outside datasource.
    cell->setValueToCell(*datasource.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

void TreasuryAccountVC::tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                         const platform::IndexPath& indexPath) {
    // Deselected at once so that the row does not stay highlighted after the pushed screen is
    // closed.
    table->deselectRowAtIndexPath(indexPath, false);
    auto day = std::dynamic_pointer_cast<DayInComeDetailVC>(
        SBManager::sharedSBManager()->getVCWithVCIdentifier(DayInComeDetailVC::kSceneIdentifier, kStoryboardName));
    if (!day || !navigationController()) return;
    const auto& row = *datasource.at(static_cast<std::size_t>(indexPath.row));
    // The day screen gets the day's seconds and its order-count text.
    day->setTimeStamp(row.getTimeStamp());
    day->setOrderNums(row.orderNums);
    navigationController()->pushViewController(day, true);
}
