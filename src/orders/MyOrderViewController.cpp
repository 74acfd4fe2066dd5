// The order history: its paging, rows and row actions. The scene is MyOrderViewControllerScene.cpp.
#include "orders/MyOrderViewController.h"

#include <cmath>

#include "api/AppManager.h"
#include "orders/CachedPicture.h"
#include "orders/LinkRules.h"
#include "orders/OrderCell.h"
#include "orders/ReturnBar.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Storyboard.h"
#include "util/ListUnderBars.h"

using platform::Json;

namespace {

// An iPod lays the list out from under the bars.
constexpr double kIPodTop = 64;

}  // namespace

void MyOrderViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setUpReturnBar(*this, "我的订单", &MyOrderViewController::leftDrawerButtonPress);

    const auto device = platform::Device::current();
    // The model name is searched for "iPod". On a match, the list starts 64 points down, and its
    // height is the truncated screen height minus that offset. For example, a 568-point screen
    // gives a list 504 tall starting at 64.
    const double y = platform::rangeOfString(device->model(), "iPod").found() ? kIPodTop : 0;
    tableView1 = std::make_shared<platform::TableView>(
        platform::Rect{0, y, 320, std::trunc(device->screenSize().height) - y});
    tableView1->setBackgroundColor(platform::Color::rgba(0.9333, 0.9333, 0.9333, 1));
    tableView1->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // Adjusts the list's rows so they stay clear of the bars.
    keepRowsClearOfBars(*tableView1);
    tableView1->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me()));
    tableView1->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me()));
    // Pull-down and pull-up are wired to headerRereshing and footerRereshing.
    platform::addHeaderWithTarget(tableView1, me(), &MyOrderViewController::headerRereshing);
    platform::addFooterWithTarget(tableView1, me(), &MyOrderViewController::footerRereshing);
    view()->addSubview(tableView1);
    // The empty-list label is made by the scene with tag 119. It is found by that tag and brought
    // in front because the list was added after it and would cover it.
    noOrder = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kEmptyLabelTag));
    if (noOrder) view()->bringSubviewToFront(noOrder);
}

// ---- paging ---------------------------------------------------------------------------------------

void MyOrderViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The list is restarted before the request, so a reply to a request from an earlier appearance
    // is dropped by the generation check.
    restartList();
    // Touches on the list wait for page 0. They are enabled again by getMyIssueListOK, or by
    // requestPage when the request cannot go out.
    tableView1->setUserInteractionEnabled(false);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    // There is no refresh control to end here, so no ending callback is passed.
    requestPage(0, nullptr);
}

void MyOrderViewController::headerRereshing() {
    restartList();
    requestPage(0, [](MyOrderViewController& screen) { platform::headerEndRefreshing(screen.tableView1); });
}

void MyOrderViewController::footerRereshing() {
    // For example, with currentPage 2 the pull asks for page 3, and currentPage becomes 3 only if
    // that request went out.
    const std::int32_t page = currentPage + 1;
    // Only a page that went out is spent; the next pull asks for the same one again.
    if (requestPage(page, [](MyOrderViewController& screen) { platform::footerEndRefreshing(screen.tableView1); }))
        currentPage = page;
}

void MyOrderViewController::restartList() {
    currentPage = 0;
    myIssueArray.clear();
    // Bumping the generation marks every reply still on its way as belonging to an older list.
    ++listGeneration_;
    // Redrawing now means no visible row keeps pointing at a record that was just cleared.
    tableView1->reloadData();
}

bool MyOrderViewController::requestPage(std::int32_t page, std::function<void(MyOrderViewController&)> ended) {
    const auto generation = listGeneration_;
    // A weak reference means a pending request does not keep the screen alive. If the screen is
    // gone when the reply comes, nothing runs, not even `ended`.
    std::weak_ptr<MyOrderViewController> weak = me();
    const bool sent = AppManager::sharedManager()->getMyIssueListPage(
        platform::format("%d", page), [weak, generation, ended](const platform::HttpError*, const Json* reply) {
            auto screen = weak.lock();
            if (!screen) return;
            // A list started again since then has no place for this page.
            if (generation == screen->listGeneration_) screen->getMyIssueListOK(reply);
            if (ended) ended(*screen);
        });
    if (!sent) {
        // No reply will come (offline): the list must not wait for one.
        tableView1->setUserInteractionEnabled(true);
        // Here `ended` runs on the spot rather than later, so the pull's control ends at once.
        if (ended) ended(*this);
    }
    return sent;
}

void MyOrderViewController::getMyIssueListOK(const Json* reply) {
    // Touches are enabled again whatever the reply holds, including none at all.
    tableView1->setUserInteractionEnabled(true);
    const Json* lists = platform::lookupPath(reply, {"data", "lists"});
    // Records are read from data.lists. Anything that is not an array there adds no rows, and
    // entries that are not objects are skipped.
    if (platform::isArray(lists)) {
        for (const Json& record : *lists)
            if (record.is_object()) myIssueArray.push_back(record);
    }
    // The label depends on the whole list, not on this page. An empty page 3 after 20 held rows
    // leaves the label hidden.
    if (noOrder) noOrder->setHidden(!myIssueArray.empty());
    tableView1->reloadData();
}

// ---- rows -----------------------------------------------------------------------------------------

long MyOrderViewController::tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long) {
    return static_cast<long>(myIssueArray.size());
}

std::optional<double> MyOrderViewController::tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                                             const platform::IndexPath&) {
    return OrderCell::kHeight;
}

std::shared_ptr<platform::TableViewCell> MyOrderViewController::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) {
    // `at` checks the row against the records held.
    const Json& record = myIssueArray.at(static_cast<std::size_t>(indexPath.row));
    auto cell = table->dequeueReusableCellWithIdentifier(OrderCell::kNibName);
    if (!cell) {
        // The nib is registered lazily, on the first cell that cannot be reused. The cell is the
        // last view the nib returns.
        if (!platform::Nib::exists(OrderCell::kNibName)) OrderCell::registerNib();
        cell = std::dynamic_pointer_cast<platform::TableViewCell>(platform::Nib::loadNibNamed(OrderCell::kNibName).back());
    }
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // A text is set only when the tagged view is a Label. A missing or differently typed view is
    // skipped.
    auto text = [&cell](int tag, std::string value) {
        if (auto label = std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(tag))) label->setText(std::move(value));
    };
    text(OrderCell::kNumberAndTimeTag,
         platform::format("订单编号:%@                %@", OrderRecordText::shown(platform::lookup(record, "order_id")),
                          OrderRecordText::time(timeFormatter_, platform::lookup(record, "pay_time"))));
    text(OrderCell::kMerchantTag, OrderRecordText::shown(platform::lookup(record, "shop_name")));
    text(OrderCell::kPriceTag, OrderRecordText::amount("%.2f元", platform::lookup(record, "server_price")));
    // The buttons carry no row. Their actions find the record through the button's place in the
    // view tree, using recordOfControl.
    if (auto call = std::dynamic_pointer_cast<platform::Button>(cell->viewWithTag(OrderCell::kCallTag)))
        call->addTarget(me(), &MyOrderViewController::call, platform::ControlEventTouchUpInside);
    if (auto phones = std::dynamic_pointer_cast<platform::Button>(cell->viewWithTag(OrderCell::kPhoneListTag)))
        phones->addTarget(me(), &MyOrderViewController::goPhonePage, platform::ControlEventTouchUpInside);
    return cell;
}

void MyOrderViewController::tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                             const platform::IndexPath& indexPath) {
    // The record is copied into selectedDict so that prepareForSegue can read it after this call
    // returns.
    selectedDict = myIssueArray.at(static_cast<std::size_t>(indexPath.row));
    performSegueWithIdentifier("orderDetail", me());
}

void MyOrderViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any&) {
    const auto& destination = segue.destinationViewController();
    if (segue.identifier() == "orderDetail") {
        const Json* orderId = platform::lookup(selectedDict, "order_id");
        // A record with no "order_id" passes an empty Json as orderID.
        destination->setValueForKey(orderId ? *orderId : Json(), "orderID");
    } else if (segue.identifier() == "goPhonePage") {
        // The value set by goPhonePage, which is the record's "goods" or an empty Json, is passed
        // as orderPhone.
        destination->setValueForKey(selectedOrderPhone, "orderPhone");
    }
}

// ---- row actions ----------------------------------------------------------------------------------

const Json* MyOrderViewController::recordOfControl(const std::shared_ptr<platform::View>& control) {
    // Walks up the superviews from the control to the first table cell it meets, then maps that
    // cell to its row.
    for (auto view = control; view; view = view->superview()) {
        auto cell = std::dynamic_pointer_cast<platform::TableViewCell>(view);
        if (!cell) continue;
        auto indexPath = tableView1->indexPathForCell(cell);
        // A cell the table no longer places, or a row past the records now held, gives no record.
        // The list may have been restarted since the cell was drawn.
        if (!indexPath || indexPath->row < 0 || static_cast<std::size_t>(indexPath->row) >= myIssueArray.size()) return nullptr;
        return &myIssueArray[static_cast<std::size_t>(indexPath->row)];
    }
    return nullptr;
}

void MyOrderViewController::call(const std::shared_ptr<platform::Button>& sender) {
    const Json* record = recordOfControl(sender);
    if (!record) return;
    // Dials the record's "user_phone". When LinkRules gives no tel URL for that text, nothing is
    // opened.
    if (auto url = LinkRules::telURL(OrderRecordText::shown(platform::lookup(*record, "user_phone"))))
        platform::Application::sharedApplication()->openURL(*url);
}

void MyOrderViewController::goPhonePage(const std::shared_ptr<platform::Button>& sender) {
    const Json* record = recordOfControl(sender);
    if (!record) return;
    const Json* goods = platform::lookup(*record, "goods");
    // A record without "goods" sends an empty Json to the phone page.
    selectedOrderPhone = goods ? *goods : Json();
    performSegueWithIdentifier("goPhonePage", me());
}

// The screen is dismissed without animation.
void MyOrderViewController::leftDrawerButtonPress() { dismissViewControllerAnimated(false); }

platform::Image MyOrderViewController::setNewsHeadImage(const std::optional<std::string>& url) const {
    return CachedPicture::load(CachedPicture::kServerHead, url);
}
