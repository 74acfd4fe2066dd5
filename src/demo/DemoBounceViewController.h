/*
 * Declares the bounce demo: a table controller with three fixed sections, two cell kinds and a
 * slider callback, whose section numbers also serve as slider tags.
 */
#pragma once
#include "demo/DemoTableViewController.h"

// Throws the pane open in a direction and lets it fall back, and sets how hard (magnitude) and
// how springy (elasticity) that bounce is.
class DemoBounceViewController : public DemoTableViewController {
public:
    // Section numbers; kMagnitude and kElasticity are also the tags that sliderDidUpdateValue
    // compares with.
    enum Section : long { kDirections = 0, kMagnitude = 1, kElasticity = 2 };
    static constexpr const char* kBounceCell = "Bounce Cell";
    static constexpr const char* kDynamicsCell = "Bounce Dynamics Cell";
    // Top of the magnitude slider's range; the elasticity slider ends at 1.
    static constexpr float kMaximumMagnitude = 200;

    using DemoTableViewController::DemoTableViewController;
    std::string className() const override { return "DemoBounceViewController"; }

    // "↓", "→", "↑", "←" for Top, Left, Bottom, Right.
    static std::string arrow(platform::PaneDirection direction);

    // Must stay equal to the number of Section values; a fourth section would get no rows, header
    // or footer from the shown code.
    long numberOfSectionsInTableView(const std::shared_ptr<platform::TableView>&) override { return 3; }
    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                                           const platform::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(const std::shared_ptr<platform::TableView>&,
                                                                long section) override;
    std::optional<std::string> tableViewTitleForFooterInSection(const std::shared_ptr<platform::TableView>&,
                                                                long section) override;
    bool tableViewShouldHighlightRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                          const platform::IndexPath& indexPath) override;
    // Writes the slider's value into the drawer according to its tag, then reloads the table.
    void sliderDidUpdateValue(const std::shared_ptr<platform::Slider>& slider) override;

protected:
    // Both identifiers the rows dequeue: kBounceCell for direction rows, kDynamicsCell for the
    // slider rows.
    std::vector<std::string> reuseIdentifiers() const override { return {kBounceCell, kDynamicsCell}; }
};
