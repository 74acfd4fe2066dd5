/*
 * Declares the gestures screen: two sections keyed by the Section values, a shared cell
 * identifier, and header and footer titles. Selecting a row toggles a setting, and isOn is a
 * private helper shared by the cells and the selection handler.
 */
#pragma once
#include "demo/DemoTableViewController.h"

// Turns, per direction, dragging the pane to reveal the drawer and tapping the open pane to close
// it on and off.
class DemoGesturesViewController : public DemoTableViewController {
public:
    // Section indices as the table sees them; in both sections the rows are the directions from
    // possibleDirections.
    enum Section : long { kDragToReveal = 0, kTapToClose = 1 };
    static constexpr const char* kCell = "Gesture Direction Cell";

    using DemoTableViewController::DemoTableViewController;
    std::string className() const override { return "DemoGesturesViewController"; }

    // Both sections are always present, even when they have no rows.
    long numberOfSectionsInTableView(const std::shared_ptr<platform::TableView>&) override { return 2; }
    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                                           const platform::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(const std::shared_ptr<platform::TableView>&,
                                                                long section) override;
    std::optional<std::string> tableViewTitleForFooterInSection(const std::shared_ptr<platform::TableView>&,
                                                                long section) override;
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                          const platform::IndexPath& indexPath) override;

protected:
    std::vector<std::string> reuseIdentifiers() const override { return {kCell}; }

private:
    // Whether the gesture of `section` is enabled for `direction`; false when there is no
    // container.
    bool isOn(long section, platform::PaneDirection direction) const;
};
