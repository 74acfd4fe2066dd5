/*
 * Declares the dynamics screen: two sections of one slider row each, with all cells under one
 * reuse identifier. Highlighting is turned off, and slider changes are routed through
 * sliderDidUpdateValue.
 */
#pragma once
#include "demo/DemoTableViewController.h"

// Sets the gravity that settles the pane open or closed, and the elasticity of its stops.
class DemoDynamicsViewController : public DemoTableViewController {
public:
    // These values also serve as slider tags, so they must stay distinct and match the section
    // indices.
    enum Section : long { kGravityMagnitude = 0, kElasticity = 1 };
    static constexpr const char* kCell = "Dynamics Cell";
    // Upper end of the gravity slider's range; its lower end is 0.
    static constexpr float kMaximumGravity = 10;

    using DemoTableViewController::DemoTableViewController;
    std::string className() const override { return "DemoDynamicsViewController"; }

    long numberOfSectionsInTableView(const std::shared_ptr<platform::TableView>&) override { return 2; }
    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                                           const platform::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(const std::shared_ptr<platform::TableView>&,
                                                                long section) override;
    // Returns false for every row, so touching a row never highlights it.
    bool tableViewShouldHighlightRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                const platform::IndexPath&) override {
        return false;
    }
    // Overrides the base's empty slider action; the base wires each slider it makes to this
    // method.
    void sliderDidUpdateValue(const std::shared_ptr<platform::Slider>& slider) override;

protected:
    std::vector<std::string> reuseIdentifiers() const override { return {kCell}; }
};
