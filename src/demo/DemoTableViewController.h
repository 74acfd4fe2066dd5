#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/PaneDrawerController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Slider;
}

// What the drawer demonstration screens share: each is a grouped table (whatever style it was
// asked to be made with) that shows and changes the settings of the pane drawer container holding
// its navigation controller. Outside such a container there is nothing to show: the direction
// sections are empty and the sliders change nothing.
class DemoTableViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
public:
    explicit DemoTableViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped);

    std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
    void loadView() override;
    void viewDidLoad() override;

    // The container that is the parent of this screen's navigation controller, or none.
    std::shared_ptr<platform::PaneDrawerController> dynamicsDrawerViewController() const;
    // Its possible directions, one at a time in ascending bit order: row i of a direction section.
    std::vector<platform::PaneDirection> possibleDirections() const;
    std::optional<platform::PaneDirection> directionForRow(long row) const;

    // "Top", "Left", "Bottom", "Right".
    static std::string directionName(platform::PaneDirection direction);
    // "✔︎ Left" when on, "✘ Left" when off.
    static std::string checkedText(bool on, const std::string& name);
    // A float as "%@" shows it: the shortest text that reads back the same float.
    static std::string floatText(float value);

    // Footers are sentences: they wrap over as many lines as they need.
    std::shared_ptr<platform::View> tableViewViewForFooterInSection(const std::shared_ptr<platform::TableView>& table,
                                                                   long section) override;
    std::optional<double> tableViewHeightForFooterInSection(const std::shared_ptr<platform::TableView>& table,
                                                            long section) override;

protected:
    // The reuse identifiers registered for the plain cell when the view loads.
    virtual std::vector<std::string> reuseIdentifiers() const = 0;
    // A slider row: the cell's slider accessory (made, with its action, when the cell has none)
    // set to 200 points wide, tagged with `section`, with this range and value; the row's text is
    // the slider's value.
    void configureSliderRow(platform::TableViewCell& cell, long section, float minimum, float maximum, float value);
    virtual void sliderDidUpdateValue(const std::shared_ptr<platform::Slider>& slider);
    // A whole reload that puts the rows back at once, so that a slider under the finger is in
    // its window again before the finger moves on.
    void reloadTable();

private:
    std::shared_ptr<platform::TableView> tableView_;
};
