/*
 * Declares the far-orders list screen, which is its own table data source and delegate over the
 * public datasource; listArrived is private and is reached only through the list request's
 * callback.
 */
#pragma once
#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Label;
// Named only through a pointer in listArrived, so a forward declaration is enough.
struct HttpError;
}

// Used only through shared_ptr here, so only the source file needs the full type.
class OrderModel;

// "其他地方的订单": the orders too far away to be taken, nearest first, refreshed after a fresh
// position fix on every appearance. View-only.
class OrderForLongDistanceVC : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
public:
    std::string className() const override { return "OrderForLongDistanceVC"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initializeInterface();
    void refreshBtnClick();
    void changeGPSOK(const platform::Notification& notification);
    void leftDrawerButtonPress();
    // True only for a row inside datasource whose model has a non-empty hint.
    bool orderHasRemarks(const platform::IndexPath& indexPath) const;

    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                          const platform::IndexPath& indexPath) override;

    std::shared_ptr<platform::TableView> orderList;
    // Holds the table's rows in order; it is replaced on each accepted reply and sorted nearest
    // first.
    std::vector<std::shared_ptr<OrderModel>> datasource;
    std::shared_ptr<platform::Label> hintLabel;

private:
    void listArrived(const platform::HttpError* error, const platform::Json* reply);
};
