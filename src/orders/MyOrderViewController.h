#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orders/OrderRecordText.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

// The courier's past orders, "我的订单" (scene "myOrder", presented by the side menu inside a
// navigation controller of its own): a paged list that starts again at page 0 on every appearance
// and pull-down and grows by a page on every pull-up. A row opens the order's detail page; its
// buttons dial the merchant and open the customers' numbers.
class MyOrderViewController : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
public:
    static constexpr const char* kSceneIdentifier = "myOrder";
    static constexpr int kEmptyLabelTag = 119;

    std::string className() const override { return "MyOrderViewController"; }

    void loadView() override;  // the scene, MyOrderViewControllerScene.cpp
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;

    void headerRereshing();
    void footerRereshing();
    // A page's reply (none after a failed request): its records are added after the rows.
    void getMyIssueListOK(const platform::Json* reply);

    // Row buttons: the merchant's number, and the customers' numbers of that row's order.
    void call(const std::shared_ptr<platform::Button>& sender);
    void goPhonePage(const std::shared_ptr<platform::Button>& sender);
    void leftDrawerButtonPress();
    // A picture of the "serverHead" cache (nothing on this screen shows one).
    platform::Image setNewsHeadImage(const std::optional<std::string>& url) const;

    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                          const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                          const platform::IndexPath& indexPath) override;

    std::int32_t currentPage = 0;
    std::vector<platform::Json> myIssueArray;
    platform::Json selectedDict;
    platform::Json selectedOrderPhone;
    std::shared_ptr<platform::TableView> tableView1;
    std::shared_ptr<platform::Label> noOrder;

private:
    // A list started again: page 0, no rows (redrawn at once, so that no row can reach a record
    // the list no longer holds), and replies to earlier requests no longer count.
    void restartList();
    // Asks for `page`; `ended` runs once the request is over, or at once when it could not go out.
    // True when it went out.
    bool requestPage(std::int32_t page, std::function<void(MyOrderViewController&)> ended);
    // The record of the row holding `control`, while the list holds that row.
    const platform::Json* recordOfControl(const std::shared_ptr<platform::View>& control);
    std::shared_ptr<MyOrderViewController> me() { return self<MyOrderViewController>(); }

    std::uint64_t listGeneration_ = 0;
    platform::DateFormatter timeFormatter_ = OrderRecordText::timeFormatter();
};
