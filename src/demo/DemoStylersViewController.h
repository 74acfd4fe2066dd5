#pragma once
#include <vector>

#include "demo/DemoTableViewController.h"

// Turns the container's visual effects on and off, one section per kind of effect and one row
// per direction: a ticked row has an effect of its section's kind on that side.
class DemoStylersViewController : public DemoTableViewController {
public:
    static constexpr const char* kCell = "Styler Direction Cell";

    // The kinds in section order, with their names and footers.
    struct StylerKind {
        platform::PaneStyler::Kind kind;
        const char* name;
        const char* footer;
    };
    static const std::vector<StylerKind>& stylerKinds();

    explicit DemoStylersViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped);
    std::string className() const override { return "DemoStylersViewController"; }
    unsigned supportedInterfaceOrientations() const override;

    long numberOfSectionsInTableView(const std::shared_ptr<platform::TableView>&) override;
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
    // The first effect of the section's kind registered for `direction`, or none.
    std::shared_ptr<platform::PaneStyler> stylerOfSection(long section, platform::PaneDirection direction) const;
    const StylerKind* kindOfSection(long section) const;

    std::vector<StylerKind> kinds_;
};
