/*
 * Declares a one-section table screen of two rows served from two reuse identifiers, which the
 * shared base registers when the view loads. The rows' cells, header and footer come from the
 * overridden data-source methods, and highlighting is turned off for every row.
 */
#pragma once
#include "demo/DemoTableViewController.h"

// A slider and a switch in the pane: dragging on them moves the controls, not the pane.
class DemoControlsViewController : public DemoTableViewController {
public:
    static constexpr const char* kSliderCell = "Slider Control Cell";
    static constexpr const char* kSwitchCell = "Switch Control Cell";

    using DemoTableViewController::DemoTableViewController;
    std::string className() const override { return "DemoControlsViewController"; }

    // Section 0 holds the two rows; any other section is empty.
    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long section) override {
        return section == 0 ? 2 : 0;
    }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                                           const platform::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(const std::shared_ptr<platform::TableView>&,
                                                                long section) override;
    std::optional<std::string> tableViewTitleForFooterInSection(const std::shared_ptr<platform::TableView>&,
                                                                long section) override;
    // Returns false for every index path, so touching a row never highlights it.
    bool tableViewShouldHighlightRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                const platform::IndexPath&) override {
        return false;
    }

protected:
    // Both identifiers are registered before any cell of either kind is dequeued.
    std::vector<std::string> reuseIdentifiers() const override { return {kSliderCell, kSwitchCell}; }
};
