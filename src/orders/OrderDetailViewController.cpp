// The detail page: its request, how it fills itself from the order, and its back rule. The
// scene is OrderDetailViewControllerScene.cpp.
#include "orders/OrderDetailViewController.h"

#include "api/AppManager.h"
#include "orders/CachedPicture.h"
#include "orders/LinkRules.h"
#include "orders/OrderRecordText.h"
#include "orders/ReturnBar.h"
#include "orders/StartViewController.h"
#include "platform/foundation/Graphemes.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "util/ViewGeometry.h"

using platform::Json;
using platform::Label;

namespace {

// The only reply code that lets orderDict_ be replaced; on any other code a dictionary set through
// the "orderDict" key stays stored but is never drawn.
constexpr std::int64_t kOrderFound = 10000;
// Margin of each generated line on the left, and for price labels on the right too: on a 320-point
// rewards block a price label starts at 320 - 10 - 100 = 210.
constexpr double kInset = 10;
constexpr double kLabelWidth = 100;
// Phone labels are 200 points wide, twice kLabelWidth; the prefix and the number share this one
// label.
constexpr double kPhoneWidth = 200;
constexpr const char* kSeparatorPicture = "gray_ horizontal_split";
// A subsidy whose title contains this word, as a substring, gets a red title; every price is red
// whatever its title.
constexpr const char* kDepositWord = "保证金";

// Builds a 15-point system-font label without adding it anywhere; callers set its colours and add
// it to their block.
std::shared_ptr<Label> lineLabel(platform::Rect frame, std::string text, platform::TextAlignment alignment) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::systemFont(15));
    label->setTextAlignment(alignment);
    label->setText(std::move(text));
    return label;
}

// What a key sets: a text as it is, a number as its decimal text, nothing else.
std::function<void(const Json&)> textSetter(std::function<void(std::string)> set) {
    return [set = std::move(set)](const Json& value) { set(OrderRecordText::shown(&value)); };
}

}  // namespace

// The formatter is built once here and reused for both the payment and the completion time.
// orderID and ifBackToHall pass through textSetter, while orderDict is stored as the whole Json it
// is given.
OrderDetailViewController::OrderDetailViewController() : timeFormatter_(OrderRecordText::timeFormatter()) {
    registerKey("orderID", textSetter([this](std::string v) { setOrderID(std::move(v)); }),
                [this] { return Json(orderID_); });
    registerKey("ifBackToHall", textSetter([this](std::string v) { setIfBackToHall(std::move(v)); }),
                [this] { return Json(ifBackToHall_); });
    registerKey("orderDict", [this](const Json& v) { setOrderDict(v); }, [this] { return orderDict_; });
}

void OrderDetailViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The return bar gets the page title and leftDrawerButtonPress as its back action.
    setUpReturnBar(*this, "订单详情", &OrderDetailViewController::leftDrawerButtonPress);
    // A weak pointer lets a page closed before the reply arrives be released; the callback then
    // drops the reply.
    std::weak_ptr<OrderDetailViewController> weak = me();
    // orderID_ is read once here, so it must be set before the view loads. The error argument is
    // ignored; only the reply's content decides whether the page fills.
    AppManager::sharedManager()->getOrderStatus(orderID_, [weak](const platform::HttpError*, const Json* reply) {
        if (auto page = weak.lock()) page->getOrderStatusOK(reply);
    });
}

void OrderDetailViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        // Read before the bar is forced visible; reading it afterwards would always record false,
        // and the screen below would lose its hidden bar.
        barWasHidden_ = nav->isNavigationBarHidden();
        nav->setNavigationBarHidden(false, false);
    }
}

void OrderDetailViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The screen below gets its bar back as it had it: the vault's lists draw their own title bar,
    // while the hall and the history need theirs.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(barWasHidden_, false);
}

void OrderDetailViewController::getOrderStatusOK(const Json* reply) {
    const Json* data = platform::lookup(reply, "data");
    // A reply without code 10000, or whose "data" is not an object, returns before orderDict_
    // changes.
    if (platform::integerValue(platform::lookup(reply, "code")) != kOrderFound || !platform::isObject(data)) return;
    // Overwrites any dictionary set through the "orderDict" key; the page is then built from the
    // server's data.
    orderDict_ = *data;
    initalizeInterface();
}

// ---- filling the page ---------------------------------------------------------------------------

void OrderDetailViewController::addSeparator(platform::View& holder, double top) {
    // The hairline is 1 point high and as wide as the holder is now, so the holder must already
    // have its final width.
    auto line = std::make_shared<platform::ImageView>(platform::Rect{0, top, widthS(holder), 1});
    line->setImage(platform::Image::named(kSeparatorPicture));
    holder.addSubview(line);
}

void OrderDetailViewController::initalizeInterface() {
    // The lines below take their widths from the blocks that hold them.
    view()->layoutIfNeeded();
    const Json& order = orderDict_;
    const Json* subsidies = platform::lookup(order, "subsidies");
    // Anything other than an array under "subsidies" counts as no subsidies, giving a rewards
    // block of height 0.
    subsidiesArray = platform::isArray(subsidies) ? *subsidies : Json::array();

    orderIDLabel->setText(platform::format("订单编号   %@", OrderRecordText::shown(platform::lookup(order, "order_id"))));
    // No prefix here, because the scene places this label at the right end of the order-number
    // row.
    ReleaseTimeLabel->setText(OrderRecordText::time(timeFormatter_, platform::lookup(order, "pay_time")));
    finishTimeLabel->setText(platform::format(
        "完成时间   %@", OrderRecordText::time(timeFormatter_, platform::lookup(order, "finish_time"))));
    merchantNameLabel->setText(OrderRecordText::shown(platform::lookup(order, "shop_name")));
    merchantAddressLabel->setText(OrderRecordText::shown(platform::lookup(order, "user_address")));
    baseIncomeLabel->setText(OrderRecordText::amount("￥%.1lf", platform::lookup(order, "basics_price")));

    addSubsidyLines();
    const std::string total = OrderRecordText::shown(platform::lookup(order, "server_price"));
    // An empty total clears the label instead of showing a bare currency sign.
    totalLabel->setText(total.empty() ? "" : platform::format("￥%@", total));
    // customViewTop must be set before the layout pass at the end, since the customers' block is
    // placed from that constant.
    showRemark();
    addCustomerLines();

    // The base view ends where the customers' lines end (the remark row's 93 points included when
    // it shows).
    baseView->layoutIfNeeded();
    // Example: with no subsidies the total row spans 233 to 273. With a remark, the customers'
    // block starts 103 lower, at 376. One customer (phone plus address, 82) ends it at 458, which
    // becomes the base view's height.
    baseViewHeight->setConstant(bottomS(*customDetailView));
}

void OrderDetailViewController::addSubsidyLines() {
    const double width = widthS(*rewardsView);
    double y = 0;
    // Each item becomes one row at y: the title on the left, the red price on the right and a
    // hairline at y + 40, with rows 41 apart.
    for (const Json& item : subsidiesArray) {
        const std::string title = OrderRecordText::shown(platform::lookup(item, "title"));
        auto titleLabel = lineLabel({kInset, y, kLabelWidth, 40}, title, platform::TextAlignment::Left);
        titleLabel->setBackgroundColor(platform::Color::white());
        if (platform::rangeOfString(title, kDepositWord).found()) titleLabel->setTextColor(platform::Color::red());
        rewardsView->addSubview(titleLabel);

        const std::string price = OrderRecordText::shown(platform::lookup(item, "price"));
        auto priceLabel = lineLabel({width - kInset - kLabelWidth, y, kLabelWidth, 40}, platform::format("￥%@", price),
                                    platform::TextAlignment::Right);
        priceLabel->setTextColor(platform::Color::red());
        rewardsView->addSubview(priceLabel);
        addSeparator(*rewardsView, bottomS(*priceLabel));
        y += kLineHeight;
    }
    const double lines = static_cast<double>(subsidiesArray.size());
    // The height is 41 per item plus 1 (two items give 83); no items give 0, so the total row sits
    // directly under base income.
    rewardsViewHeight->setConstant(lines > 0 ? kLineHeight * lines + 1 : 0);
}

void OrderDetailViewController::showRemark() {
    const Json* remarks = platform::lookup(orderDict_, "remarks");
    const std::string remark = OrderRecordText::shown(remarks);
    if (remark.empty()) {
        hintView->setHidden(true);
        // Subtracts from the current constant: from the scene's 103 it leaves 10, the same gap the
        // remark row itself keeps below the total.
        customViewTop->setConstant(customViewTop->constant() - kRemarkRowHeight);
        return;
    }
    hintView->setHidden(false);
    hintLabel->setText(remark);
    // An absolute value: a 10-point gap, the 83-point remark block, then another 10 before the
    // customers' block.
    customViewTop->setConstant(kCustomViewTopWithRemark);
}

void OrderDetailViewController::addCustomerLines() {
    customDetailView->setBackgroundColor(platform::Color::white());
    const double width = widthS(*customDetailView);
    const Json* goods = platform::lookup(orderDict_, "goods");
    double y = 0;
    // A non-array "goods" means no phone lines and no address line.
    const std::size_t count = platform::isArray(goods) ? goods->size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Json* phone = platform::lookup(platform::lookupIndex(goods, i), "phone");
        auto phoneLabel = lineLabel({kInset, y, kPhoneWidth, 40}, platform::format("联系电话 %@", OrderRecordText::shown(phone)),
                                    platform::TextAlignment::Left);
        phoneLabel->setBackgroundColor(platform::Color::clear());
        customDetailView->addSubview(phoneLabel);
        addSeparator(*customDetailView, bottomS(*phoneLabel));
        y += kLineHeight;
    }
    // The delivery address shows only for exactly one good; with more, only phone lines appear, so
    // three goods give a height of 123.
    if (count == 1) {
        auto addressLabel = lineLabel({kInset, y, width - 2 * kInset, 40},
                                      addressLine(platform::lookup(orderDict_, "address")), platform::TextAlignment::Left);
        addressLabel->setBackgroundColor(platform::Color::white());
        customDetailView->addSubview(addressLabel);
        addSeparator(*customDetailView, bottomS(*addressLabel));
        y += kLineHeight;
    }
    // Customer rows add no extra point, unlike subsidies: one good gives 41 + 41 = 82, and no
    // goods give 0.
    customDetailViewHeight->setConstant(y);
}

std::string OrderDetailViewController::addressLine(const Json* address) {
    std::string text = OrderRecordText::shown(address);
    // Counted in graphemes, so a character built from several code points counts once: 17
    // characters stay whole, and 18 are cut to 16.
    if (platform::graphemeCount(text) >= kAddressCutFrom) text = platform::graphemePrefix(text, kAddressKept);
    return platform::format("送货地址 %@", text);
}

// ---- actions -------------------------------------------------------------------------------------

void OrderDetailViewController::leftDrawerButtonPress() {
    auto nav = navigationController();
    // Only a value that integerValue reads as 1 returns to the hall; any other value pops one
    // page.
    if (platform::integerValue(Json(ifBackToHall_)) != 1) {
        if (nav) nav->popViewControllerAnimated(true);
        return;
    }
    bool found = false;
    if (nav) {
        const auto stack = nav->viewControllers();
        // Every StartViewController in the stack is popped to; found records that at least one was
        // there.
        for (const auto& screen : stack) {
            if (!std::dynamic_pointer_cast<StartViewController>(screen)) continue;
            nav->popToViewController(screen, true);
            found = true;
        }
    }
    // With no StartViewController in the stack, or no navigation controller, the page falls back
    // to dismissViewControllerAnimated.
    if (!found) dismissViewControllerAnimated(true);
}

void OrderDetailViewController::phone() {
    const std::string number = OrderRecordText::shown(platform::lookup(orderDict_, "user_phone"));
    // telURL decides whether the number makes a dialable URL; when it gives none, the tap does
    // nothing.
    if (auto url = LinkRules::telURL(number)) platform::Application::sharedApplication()->openURL(*url);
}

platform::Image OrderDetailViewController::setNewsHeadImage(const std::optional<std::string>& url) const {
    // Returns whatever CachedPicture::load gives for url from the kServerHead cache.
    return CachedPicture::load(CachedPicture::kServerHead, url);
}
