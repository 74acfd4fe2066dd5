// The hall's list: refresh through a fresh position fix, paging, rows, and the grab flow.
#include <algorithm>
#include <cmath>

#include "api/AppManager.h"
#include "api/WKRequestBase.h"
#include "orders/CachedPicture.h"
#include "orders/LinkRules.h"
#include "orders/OrderForLongDistanceVC.h"
#include "orders/OrderHallCell.h"
#include "orders/OrderModel.h"
#include "orders/StartViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Window.h"
#include "util/ViewGeometry.h"
#include "widgets/MessageHUD.h"
#include "widgets/QueryBtn.h"

using platform::Json;

namespace {

std::shared_ptr<AppManager> appManager() { return AppManager::sharedManager(); }

std::shared_ptr<platform::Window> keyWindow() { return platform::Application::sharedApplication()->keyWindow(); }

void hideAllOverlays() { platform::ProgressHUD::hideAllHUDsForView(keyWindow(), true); }

// True only when the reply's "code" reads as exactly this integer.
bool hasCode(const Json* reply, std::int64_t code) {
    return platform::integerValue(platform::lookup(reply, "code")) == code;
}

// The codes each step checks: changeGPSOK asks for the list only on 20014, getOrderHallListOK
// takes rows only on 10000, and a grab counts as done only on 30007.
constexpr std::int64_t kPositionUploaded = 20014;
constexpr std::int64_t kListLoaded = 10000;
constexpr std::int64_t kGrabbed = 30007;
// What a failed fix says (the location service's own failure text).
constexpr const char* kLocationFailed = "定位失败，请检测网络";

}  // namespace

// Runs once from viewDidLoad: it resets paging and the grab record, then builds the banner and the
// list in that order, so the list is added above the banner.
void StartViewController::setUpList() {
    currentPage = 0;
    isRereshing = false;
    datasource.clear();
    GrabSingleArray.clear();
    // Found by tag 123 in the loaded view and possibly null; every later use checks it first.
    noList = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kEmptyLabelTag));

    const auto screen = platform::Device::current()->screenSize();
    // The banner is full screen width and starts parked at its hidden place, the same origin
    // queryBtnShow(false) restores.
    qBtn = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleLookElsewhere);
    setWidthS(*qBtn, screen.width);
    setOriginS(*qBtn, {0, heightS(*qBtn) - 64});
    view()->addSubview(qBtn);
    std::weak_ptr<StartViewController> weak = me();
    // A tap pushes the long-distance orders page; the weak pointer stops the banner's closure from
    // keeping the hall alive.
    qBtn->setClick([weak] {
        auto hall = weak.lock();
        if (!hall || !hall->navigationController()) return;
        hall->navigationController()->pushViewController(std::make_shared<OrderForLongDistanceVC>(), true);
    });

    // The cell nib is registered only the first time, as Nib::exists is checked first.
    if (!platform::Nib::exists(OrderHallCell::kNibName)) OrderHallCell::registerNib();
    // The width stays 320 on every screen; the height is the truncated screen height less the
    // 64-point bar.
    newsListTab = std::make_shared<platform::TableView>(platform::Rect{0, 64, 320, std::trunc(screen.height) - 64});
    newsListTab->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me()));
    newsListTab->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me()));
    newsListTab->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    newsListTab->setBackgroundColor(platform::Color::clear());
    // The floating refresh button lies over the list's bottom corner: the list can scroll its
    // last row clear of it.
    if (auto button = reBtn.lock()) {
        // On a 568-point screen with the button's top at 500, the list gets a 68-point bottom
        // inset for both content and scroll indicator.
        const double covered = std::trunc(screen.height) - button->frame().y();
        newsListTab->setContentInset({0, 0, covered, 0});
        newsListTab->setScrollIndicatorInsets({0, 0, covered, 0});
    }
    platform::addFooterWithTarget(newsListTab, me(), &StartViewController::footerRereshing);
    platform::addHeaderWithTarget(newsListTab, me(), &StartViewController::headerRereshing);
    newsListTab->registerNib(OrderHallCell::kNibName, OrderHallCell::kNibName);
    view()->addSubview(newsListTab);
}

// ---- refresh ------------------------------------------------------------------------------------

void StartViewController::headerRereshing() {
    // A refresh only asks the location service here; its result comes later as the "changeGPSOK"
    // notification, and awaitPosition bounds that wait at kPositionWait, 90 s.
    hideAllOverlays();
    // Without network the pull ends at once, and any refresh queued by hallRefresh is dropped with
    // it.
    if (!WKRequestBase::checkNetworkState()) {
        platform::headerEndRefreshing(newsListTab);
        refreshing_ = refreshAgain_ = false;
        stopAwaitingPosition();
        return;
    }
    // Set before the service starts, so that a hallRefresh during the wait is deferred rather than
    // started.
    refreshing_ = true;
    MessageHUD::showMessag(std::string(kBusyText), keyWindow());
    // Armed before the service starts, so a result delivered during that call still finds the
    // timer and cancels it.
    awaitPosition();
    appManager()->startUserLocationService();
}

// Runs a single deferred refresh, however many hallRefresh calls asked for it while this one was
// under way.
void StartViewController::refreshEnded() {
    refreshing_ = false;
    if (!refreshAgain_) return;
    refreshAgain_ = false;
    headerRereshing();
}

// Replaces any earlier timer, so at most one position wait is armed; positionWait_ holds its id,
// and 0 means none.
void StartViewController::awaitPosition() {
    stopAwaitingPosition();
    std::weak_ptr<StartViewController> weak = me();
    positionWait_ = platform::mainLoop().postAfter(kPositionWait, [weak] {
        if (auto hall = weak.lock()) hall->positionNeverCame();
    });
}

void StartViewController::stopAwaitingPosition() {
    if (positionWait_) platform::mainLoop().cancel(positionWait_);
    positionWait_ = 0;
}

void StartViewController::positionNeverCame() {
    // Cleared first, because the timer has already fired and its id must not be cancelled later.
    positionWait_ = 0;
    // Does nothing when the refresh has already ended, for instance after changeGPSOK handled a
    // late result.
    if (!refreshing_) return;
    hideAllOverlays();
    MessageHUD::showError(std::string(kLocationFailed), 2.0);
    platform::headerEndRefreshing(newsListTab);
    refreshEnded();
}

void StartViewController::changeGPSOK(const platform::Notification& notification) {
    stopAwaitingPosition();
    hideAllOverlays();
    // A text object is the location service's error, while anything else is read as the position
    // upload's reply.
    if (const std::string* locationError = notification.object.text()) {
        MessageHUD::showError(*locationError, 2.0);
        platform::headerEndRefreshing(newsListTab);
        refreshEnded();
        return;
    }
    // Rows are emptied before the code is checked, so a failed upload also leaves the list empty.
    emptyRows();
    const Json* reply = notification.object.json();
    if (hasCode(reply, kPositionUploaded)) {
        queryBtnShow(false);
        std::weak_ptr<StartViewController> weak = me();
        // A false return means no request went out, so its callback will never run.
        const bool sent = requestFirstPage([weak](bool loaded) {
            auto hall = weak.lock();
            if (!hall) return;
            platform::headerEndRefreshing(hall->newsListTab);
            // Success is told only for a list that came; a failed load leaves the empty label
            // and the banner to speak for themselves.
            if (loaded) MessageHUD::showSuccess(std::string("更新列表成功"), 1.0);
            hall->refreshEnded();
        });
        // Without a courier nothing is asked and no answer comes to end the refresh.
        if (!sent) refreshEnded();
        return;
    }
    MessageHUD::showError(std::string("上传位置失败，请重试"), 2.0);
    platform::headerEndRefreshing(newsListTab);
    refreshEnded();
}

// Bumping the generation makes every earlier page-0 and footer reply stale. When refresh A
// (generation 1) is followed by B (generation 2), A's late reply fails the check, leaves the rows
// alone and reports done(false), so refreshEnded still runs. Returns whether the request was sent.
bool StartViewController::requestFirstPage(std::function<void(bool loaded)> done) {
    currentPage = 0;
    const auto generation = ++listGeneration_;
    std::weak_ptr<StartViewController> weak = me();
    return appManager()->getOrderHallList("0", [weak, generation, done = std::move(done)](const platform::HttpError*,
                                                                                          const Json* reply) {
        auto hall = weak.lock();
        if (!hall) return;
        // A newer page 0 has been asked for meanwhile: its reply is the one that counts.
        const bool loaded = generation == hall->listGeneration_ && hall->getOrderHallListOK(reply, false);
        if (done) done(loaded);
    });
}

// ---- paging -----------------------------------------------------------------------------------

void StartViewController::footerRereshing() {
    // Each footer pull parks the banner first; it comes back only through queryBtnShow(true) or a
    // reload of an empty list.
    setOriginS(*qBtn, {0, heightS(*qBtn) - 64});
    if (!WKRequestBase::checkNetworkState()) {
        platform::footerEndRefreshing(newsListTab);
        // Without network the banner is shown at once instead of a page.
        queryBtnShow(true);
        return;
    }
    // The generation is read, not bumped: with currentPage 2 this asks for "3", and if a refresh
    // moves the generation from 5 to 6 before the reply, page 3 is dropped.
    const std::int32_t page = currentPage + 1;
    const auto generation = listGeneration_;
    std::weak_ptr<StartViewController> weak = me();
    const bool sent = appManager()->getOrderHallList(
        platform::format("%d", page), [weak, generation](const platform::HttpError*, const Json* reply) {
            auto hall = weak.lock();
            if (!hall) return;
            // A page of a list that a refresh has replaced since is not added to the new one.
            if (generation == hall->listGeneration_) hall->getOrderHallListOK(reply, true);
            platform::footerEndRefreshing(hall->newsListTab);
            hall->isRereshing = false;
        });
    // Only a page that went out is spent; the next pull asks for the same one again.
    if (sent) currentPage = page;
    // isRereshing is true only while a page that was sent is still out.
    isRereshing = sent;
}

// ---- rows -------------------------------------------------------------------------------------

bool StartViewController::getOrderHallListOK(const Json* reply, bool footerPage) {
    // The reply is accepted only with code 10000 and an array at data.lists; anything else leaves
    // the rows as they were.
    const Json* lists = platform::lookupPath(reply, {"data", "lists"});
    const bool loaded = hasCode(reply, kListLoaded) && platform::isArray(lists);
    if (loaded) {
        if (!footerPage) datasource.clear();
        auto page = OrderModel::modelsFromList(*lists);
        datasource.insert(datasource.end(), page.begin(), page.end());
    }
    // The label and the reload run even after a failed reply, so the empty label and the banner
    // follow the rows as they now stand.
    if (noList) noList->setHidden(!datasource.empty());
    newsListTab->reloadData();
    return loaded;
}

void StartViewController::emptyRows() {
    datasource.clear();
    // Redrawn at once, so that no row, tap or button can reach a model the list no longer holds.
    if (newsListTab) newsListTab->reloadData();
}

void StartViewController::queryBtnShow(bool show) {
    view()->bringSubviewToFront(qBtn);
    if (!show) {
        // A slide-down still running is cancelled, else it would overwrite the parked origin set
        // next.
        platform::Animator::shared()->cancel(*qBtn, "frame");
        setOriginS(*qBtn, {0, heightS(*qBtn) - 64});
        return;
    }
    auto banner = qBtn;
    // Slides the banner's top down to 64, just under the bar, over one second.
    platform::View::animate(1.0, [banner] { setTopS(*banner, 64); });
}

bool StartViewController::isGrab(const std::string& orderId) const {
    return std::find(GrabSingleArray.begin(), GrabSingleArray.end(), orderId) != GrabSingleArray.end();
}

// grabState 3 with store_time 1 gives Dispatched; with store_time 5 it gives AddOn when
// after_single is 1, else Delivering. grabState 1 gives Waiting once this courier's grab of that
// order id is recorded, else Grab. Any other state is returned as the button state unchanged.
unsigned long StartViewController::rowState(const OrderModel& model) const {
    switch (model.grabState) {
        case 3:
            if (model.store_time < 2) return HallButtonDispatched;
            return model.after_single == 1 ? HallButtonAddOn : HallButtonDelivering;
        case 1: return isGrab(model.orderID) ? HallButtonWaiting : HallButtonGrab;
        default: return model.grabState;
    }
}

long StartViewController::tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long) {
    // Every row count the list asks for shows the banner when the list is empty and parks it
    // otherwise.
    queryBtnShow(datasource.empty());
    return static_cast<long>(datasource.size());
}

std::optional<double> StartViewController::tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                                            const platform::IndexPath& indexPath) {
    // at() throws for a row index beyond the current rows.
    return datasource.at(static_cast<std::size_t>(indexPath.row))->cellHeight();
}

std::shared_ptr<platform::TableViewCell> StartViewController::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) {
    auto model = datasource.at(static_cast<std::size_t>(indexPath.row));
    auto cell = std::dynamic_pointer_cast<OrderHallCell>(table->dequeueReusableCellWithIdentifier(OrderHallCell::kNibName));
    // With no reusable cell, the last object of the nib is taken as the cell.
    if (!cell) cell = std::dynamic_pointer_cast<OrderHallCell>(platform::Nib::loadNibNamed(OrderHallCell::kNibName).back());
    cell->setBtnState(rowState(*model));
    cell->setValueToInterfaceWithModel(*model);
    // The button acts on the order this row was made for, never on a row index that a reload
    // may since have given to another order, and only while the list still holds that order.
    std::weak_ptr<StartViewController> weakHall = me();
    std::weak_ptr<OrderModel> weakModel = model;
    cell->btnCallBack = [weakHall, weakModel](unsigned long state) {
        auto hall = weakHall.lock();
        auto order = weakModel.lock();
        if (!hall || !order) return;
        const auto& rows = hall->datasource;
        if (std::find(rows.begin(), rows.end(), order) == rows.end()) return;
        if (state == HallButtonGrab) hall->submitOrder(order);
        else if (state == HallButtonDispatched) hall->phone(order);
    };
    return cell;
}

void StartViewController::tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                           const platform::IndexPath& indexPath) {
    // The tapped row's order id is what prepareForSegue hands over as "order_id".
    startOrderId = datasource.at(static_cast<std::size_t>(indexPath.row))->orderID;
    performSegueWithIdentifier("goInserver", me());
}

void StartViewController::phone(const std::shared_ptr<OrderModel>& model) {
    // A missing phone number is passed as an empty text; the number is dialled only when LinkRules
    // returns a URL for it.
    if (auto url = LinkRules::telURL(model->phone.value_or(""))) platform::Application::sharedApplication()->openURL(*url);
}

void StartViewController::goMap(const platform::IndexPath& indexPath) {
    // Out-of-range rows are ignored, so startModel is never set from a stale index.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= datasource.size()) return;
    startModel = datasource[static_cast<std::size_t>(indexPath.row)];
    performSegueWithIdentifier("mapDetail", me());
}

platform::Image StartViewController::setNewsHeadImage(const std::optional<std::string>& url) const {
    return CachedPicture::load(CachedPicture::kOrderHallHead, url);
}

// ---- grabbing ---------------------------------------------------------------------------------

void StartViewController::submitOrder(const std::shared_ptr<OrderModel>& model) {
    // The alert carries no order, so its button acts on startOrderId and startModel, which are set
    // here.
    startOrderId = model->orderID;
    startModel = model;
    auto defaults = platform::UserDefaults::standardUserDefaults();
    // The previously stored "grabTimes" goes to the manager, and "1" is stored in its place before
    // the alert appears.
    appManager()->setGrabTimes(defaults->stringForKey("grabTimes"));
    defaults->setString("1", "grabTimes");
    auto alert = std::make_shared<platform::AlertView>(
        "请确认是否接单？", "抢单后如不能完成任务，将影响您以后接单的成功率，严重者将被禁止接单，甚至封号！",
        std::static_pointer_cast<platform::AlertViewDelegate>(me()), "取消", std::vector<std::string>{"确定"});
    alert->show();
}

void StartViewController::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>&, long buttonIndex) {
    // Only button index 1, the one button besides cancel, submits the grab.
    if (buttonIndex != 1) return;
    auto manager = appManager();
    const auto& before = manager->grabTimes();
    const Json counted = before ? Json(*before) : Json();
    // The count the manager took in submitOrder is stored one lower: a stored "1" becomes "0".
    platform::UserDefaults::standardUserDefaults()->setString(platform::format("%d", platform::intValue(counted) - 1),
                                                              "grabTimes");
    const float distance = calculationDistance();
    std::weak_ptr<StartViewController> weak = me();
    // The distance goes out with six decimals: 1234.5 metres is sent as "1234.500000".
    manager->submitOrder(startOrderId, platform::format("%f", distance),
                         [weak](const platform::HttpError*, const Json* reply) {
                             auto hall = weak.lock();
                             if (hall && hasCode(reply, kGrabbed)) hall->submitOrderSucceed();
                         });
}

float StartViewController::calculationDistance() const {
    // With no model chosen, the distance sent is 0.
    if (!startModel) return 0;
    return static_cast<float>(OrderModel::metresFromCourier(startModel->merchantLatitude, startModel->merchantLongitude));
}

void StartViewController::submitOrderSucceed() {
    // Recorded first, so the grabbed order's row shows Waiting once the list reloads.
    GrabSingleArray.push_back(startOrderId);
    // Without a location service the list is left as it is, and only the record above changes.
    if (!appManager()->locService()) return;
    emptyRows();
    queryBtnShow(false);
    // No callback: the reply replaces the rows through the generation check, but no refresh end is
    // reported.
    requestFirstPage(nullptr);
}
