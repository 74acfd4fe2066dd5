#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Label;
class LayoutConstraint;
class ScrollView;
}  // namespace platform

// The page of one finished order (scene "OrderDetailViewController"): number, times, merchant,
// income with its subsidy lines, the remark and the customers' lines. It asks for the order once,
// when it loads. Opened after a delivery from the in-service screen (orderID, ifBackToHall "1"),
// from the order history (orderID) and from the vault's day list (orderID, orderDict none).
class OrderDetailViewController : public platform::ViewController {
public:
    static constexpr const char* kSceneIdentifier = "OrderDetailViewController";
    static constexpr const char* kBusyText = "正在查询订单资料";
    // One subsidy or customer line: 40 points and a 1-point separator.
    static constexpr double kLineHeight = 41;
    static constexpr double kRemarkRowHeight = 93;
    static constexpr double kCustomViewTopWithRemark = 103;
    // A delivery address of this many characters or more is cut to kAddressKept characters.
    static constexpr std::size_t kAddressCutFrom = 18;
    static constexpr std::size_t kAddressKept = 16;

    OrderDetailViewController();
    std::string className() const override { return "OrderDetailViewController"; }

    // ---- inputs, also set by key ("orderID", "orderDict", "ifBackToHall"); texts stay as given,
    // numbers become their decimal text
    const std::string& orderID() const { return orderID_; }
    void setOrderID(std::string orderID) { orderID_ = std::move(orderID); }
    const platform::Json& orderDict() const { return orderDict_; }
    void setOrderDict(platform::Json orderDict) { orderDict_ = std::move(orderDict); }
    const std::string& ifBackToHall() const { return ifBackToHall_; }
    void setIfBackToHall(std::string value) { ifBackToHall_ = std::move(value); }

    void loadView() override;  // the scene, OrderDetailViewControllerScene.cpp
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The order's reply: code 10000 with an object under "data" fills the page; anything else
    // leaves it as it is.
    void getOrderStatusOK(const platform::Json* reply);
    void initalizeInterface();
    // Back: to the order hall below when opened after a delivery, else one page.
    void leftDrawerButtonPress();
    // Dials the merchant.
    void phone();
    // A picture of the "serverHead" cache (nothing on this page shows one).
    platform::Image setNewsHeadImage(const std::optional<std::string>& url) const;

    // ---- outlets (the scene binds them)
    std::shared_ptr<platform::ScrollView> scrollView;
    std::shared_ptr<platform::View> baseView;
    std::shared_ptr<platform::LayoutConstraint> baseViewHeight;
    std::shared_ptr<platform::Label> orderIDLabel;
    std::shared_ptr<platform::Label> ReleaseTimeLabel;
    std::shared_ptr<platform::Label> finishTimeLabel;
    std::shared_ptr<platform::Label> merchantNameLabel;
    std::shared_ptr<platform::Label> merchantAddressLabel;
    std::shared_ptr<platform::Label> baseIncomeLabel;
    std::shared_ptr<platform::Label> totalLabel;
    std::shared_ptr<platform::Label> hintLabel;
    std::shared_ptr<platform::View> rewardsView;
    std::shared_ptr<platform::LayoutConstraint> rewardsViewHeight;
    std::shared_ptr<platform::View> hintView;
    std::shared_ptr<platform::View> totalView;
    std::shared_ptr<platform::View> customDetailView;
    std::shared_ptr<platform::LayoutConstraint> customDetailViewHeight;
    std::shared_ptr<platform::LayoutConstraint> customViewTop;

    // The subsidy items shown.
    platform::Json subsidiesArray = platform::Json::array();

    // "送货地址 %@" of an address: none or null gives "", and a long one keeps its first characters
    // as a person counts them.
    static std::string addressLine(const platform::Json* address);

private:
    // The grey hairline of the page's lines, at `top` across `holder`.
    static void addSeparator(platform::View& holder, double top);
    void addSubsidyLines();
    void showRemark();
    void addCustomerLines();
    std::shared_ptr<OrderDetailViewController> me() { return self<OrderDetailViewController>(); }

    std::string orderID_;
    platform::Json orderDict_;
    std::string ifBackToHall_;
    // Whether the navigation bar was hidden before this page showed it: put back on leaving.
    bool barWasHidden_ = false;
    platform::DateFormatter timeFormatter_;
};
