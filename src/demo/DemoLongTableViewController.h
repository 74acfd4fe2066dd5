/*
 * Declares the long table screen: one section of kRows rows under one reuse identifier, with each
 * selection undone right after it happens.
 */
#pragma once
#include "demo/DemoTableViewController.h"

// A hundred rows, each the number of its place written out in words, for scrolling in the pane.
class DemoLongTableViewController : public DemoTableViewController {
public:
    static constexpr const char* kCell = "Long Cell";
    // Row count of section 0; the spelled numbers run from 1 to this value.
    static constexpr long kRows = 100;

    using DemoTableViewController::DemoTableViewController;
    std::string className() const override { return "DemoLongTableViewController"; }

    // Any section other than 0 is empty.
    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long section) override {
        return section == 0 ? kRows : 0;
    }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                                           const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                          const platform::IndexPath& indexPath) override {
        // The selection is removed at once, with animation, so no row stays highlighted.
        table->deselectRowAtIndexPath(indexPath, true);
    }

protected:
    std::vector<std::string> reuseIdentifiers() const override { return {kCell}; }
};
