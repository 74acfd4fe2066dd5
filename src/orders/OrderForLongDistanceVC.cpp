/*
 * Lists orders too far away to take, nearest first, in a table for which this screen is both data
 * source and delegate. Each appearance, and each tap on the refresh button, shows a busy message
 * and starts the location service. The resulting changeGPSOK notification triggers the list
 * request when its code is 20014, and listArrived then sorts the models by numerDistance and
 * reloads the table. The observer is registered only between viewWillAppear and viewWillDisappear,
 * and leaving also hides any busy message left on the key window.
 */
#include "orders/OrderForLongDistanceVC.h"

#include <algorithm>
#include <cmath>

#include "api/AppManager.h"
#include "api/WKRequestBase.h"
#include "orders/LongDistanceOrderCell.h"
#include "orders/OrderModel.h"
#include "platform/foundation/Device.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Window.h"
#include "util/ViewGeometry.h"
#include "widgets/MessageHUD.h"
#include "widgets/QueryBtn.h"

using platform::Json;

namespace {

// Shown both when the location notification carries any code but 20014 and when the list request
// fails.
constexpr const char* kLocationFailed = "获取位置失败，请重试";

std::shared_ptr<platform::Window> keyWindow() { return platform::Application::sharedApplication()->keyWindow(); }

platform::Color listBackground() { return platform::Color::rgba(230.0 / 255, 230.0 / 255, 230.0 / 255, 1.0); }

}  // namespace

void OrderForLongDistanceVC::viewDidLoad() {
    ViewController::viewDidLoad();
    initializeInterface();
    // The table stays empty until the first accepted reply fills datasource.
    datasource.clear();
}

void OrderForLongDistanceVC::initializeInterface() {
    const auto screen = platform::Device::current()->screenSize();
    setTitle("其他地方的订单");
    navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Image::named("map_ico_return"), platform::BarButtonItemStyle::Plain,
                                           self<OrderForLongDistanceVC>(), &OrderForLongDistanceVC::leftDrawerButtonPress),
        true);
    view()->setBackgroundColor(listBackground());

    auto banner = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleFarNotice);
    setWidthS(*banner, screen.width);
    // Placed at 64, under the bar; the table starts at its bottom.
    setOriginS(*banner, {0, 64});
    view()->addSubview(banner);

    hintLabel = std::make_shared<platform::Label>();
    hintLabel->setBounds({0, 0, 92, 21});
    hintLabel->setTextColor(platform::Color::lightGray());
    hintLabel->setFont(platform::Font::systemFont(17));
    // Centred on the view as it is sized now; it stays hidden unless the row count is zero.
    hintLabel->setCenter(view()->center());
    hintLabel->setTextAlignment(platform::TextAlignment::Center);
    hintLabel->setText("暂无订单");
    hintLabel->setHidden(true);

    auto refresh = platform::Button::buttonWithType(platform::ButtonType::Custom);
    refresh->setBounds({0, 0, 54, 54});
    refresh->setImage(platform::Image::named("task_btn_renovate.png"), platform::ControlStateNormal);
    refresh->addTarget(self<OrderForLongDistanceVC>(), &OrderForLongDistanceVC::refreshBtnClick,
                       platform::ControlEventTouchUpInside);
    // Placed bottom-right with a 10-point margin: on a 320 × 568 screen its origin is (256, 504).
    setOriginS(*refresh, {screen.width - 10 - widthS(*refresh), screen.height - 10 - heightS(*refresh)});

    // The cell nibs are registered only when the first one is not yet known.
    if (!platform::Nib::exists(LongDistanceOrderCell::kNibName)) LongDistanceOrderCell::registerNibs();
    orderList = std::make_shared<platform::TableView>(
        platform::Rect{0, bottomS(*banner), 320, (std::trunc(screen.height) - 64) - heightS(*banner) - 10});
    orderList->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self<OrderForLongDistanceVC>()));
    orderList->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self<OrderForLongDistanceVC>()));
    orderList->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    orderList->setBackgroundColor(listBackground());
    orderList->registerNib(LongDistanceOrderCell::kNibName, LongDistanceOrderCell::kNibName);
    orderList->registerNib(LongDistanceOrderCell::kNoRemarksNibName, LongDistanceOrderCell::kNoRemarksNibName);
    // Rows cannot be selected; the list is for viewing only.
    orderList->setAllowsSelection(false);

    view()->addSubview(orderList);
    // Added after the table, so the hint and the refresh button draw above it.
    view()->addSubview(hintLabel);
    view()->addSubview(refresh);
}

void OrderForLongDistanceVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Registered on every appearance and removed in viewWillDisappear, so the screen receives the
    // location result only while it is shown.
    platform::NotificationCenter::defaultCenter()->addObserver(self<OrderForLongDistanceVC>(),
                                                               &OrderForLongDistanceVC::changeGPSOK, "changeGPSOK");
    refreshBtnClick();
}

void OrderForLongDistanceVC::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Removes a busy message that may still be up if the screen is left before the reply.
    platform::ProgressHUD::hideAllHUDsForView(keyWindow(), true);
    platform::NotificationCenter::defaultCenter()->removeObserver(this, "changeGPSOK");
}

void OrderForLongDistanceVC::refreshBtnClick() {
    // Without network, nothing is shown or requested.
    if (!WKRequestBase::checkNetworkState()) return;
    MessageHUD::showMessag(std::string("正在更新列表"), keyWindow());
    // The outcome arrives later as the changeGPSOK notification, not as a return value.
    AppManager::sharedManager()->startUserLocationService();
}

void OrderForLongDistanceVC::changeGPSOK(const platform::Notification& notification) {
    const Json* reply = notification.object.json();
    // Only code 20014 in the notification's object moves on to the list request; any other value
    // ends the refresh with the location error.
    if (platform::integerValue(platform::lookup(reply, "code")) == 20014) {
        // Weak, so a screen closed before the reply drops it.
        std::weak_ptr<OrderForLongDistanceVC> weak = self<OrderForLongDistanceVC>();
        AppManager::sharedManager()->getOrderListForLongDistance(
            "0", [weak](const platform::HttpError* error, const Json* listReply) {
                if (auto screen = weak.lock()) screen->listArrived(error, listReply);
            });
        return;
    }
    platform::ProgressHUD::hideAllHUDsForView(keyWindow(), true);
    MessageHUD::showError(std::string(kLocationFailed), 2.0);
}

void OrderForLongDistanceVC::listArrived(const platform::HttpError* error, const Json* reply) {
    // The busy message goes away first, whatever the outcome.
    platform::ProgressHUD::hideAllHUDsForView(keyWindow(), true);
    if (error) {
        MessageHUD::showError(std::string(kLocationFailed), 2.0);
        return;
    }
    const auto code = platform::integerValue(platform::lookup(reply, "code"));
    // Only 10000 and 10001 count as answers; on any other code the previous rows stay.
    if (code != 10000 && code != 10001) {
        MessageHUD::showError(std::string("网络发生错误，请重试"), 2.0);
        return;
    }
    // 10001 carries no orders; a 10000 reply without a list reads the same way.
    const Json* lists = code == 10000 ? platform::lookupPath(reply, {"data", "lists"}) : nullptr;
    datasource = lists ? OrderModel::modelsFromList(*lists) : std::vector<std::shared_ptr<OrderModel>>{};
    // Stable, so orders with equal numerDistance keep the server's order: distances 5, 2, 5 become
    // 2, 5, 5, with the two 5s in their original order.
    std::stable_sort(datasource.begin(), datasource.end(),
                     [](const auto& a, const auto& b) { return a->numerDistance < b->numerDistance; });
    orderList->reloadData();
    // Reported as a success even when no orders came back; the hint label then appears.
    MessageHUD::showSuccess(std::string("更新列表成功"), 1.0);
}

void OrderForLongDistanceVC::leftDrawerButtonPress() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool OrderForLongDistanceVC::orderHasRemarks(const platform::IndexPath& indexPath) const {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Rows past the end count as having no remarks.
    return row < datasource.size() && !datasource[row]->hint.empty();
}

long OrderForLongDistanceVC::tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long) {
    // Runs on each reload, so the hint follows the list: shown for zero rows and hidden otherwise.
    hintLabel->setHidden(!datasource.empty());
    return static_cast<long>(datasource.size());
}

std::optional<double> OrderForLongDistanceVC::tableViewHeightForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>&, const platform::IndexPath& indexPath) {
    // at throws for a row past the end of datasource; each row's height is what its model's
    // cellHeight gives.
    return datasource.at(static_cast<std::size_t>(indexPath.row))->cellHeight();
}

std::shared_ptr<platform::TableViewCell> OrderForLongDistanceVC::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<LongDistanceOrderCell>(
        table->dequeueReusableCellWithIdentifier(LongDistanceOrderCell::kNibName));
    if (!cell) {
        cell = std::dynamic_pointer_cast<LongDistanceOrderCell>(
            platform::Nib::loadNibNamed(LongDistanceOrderCell::kNibName).back());
    }
    cell->setValueToInterfaceWithModel(*datasource.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}
