/*
 * Fills a demo table in which row 0 holds a slider and every other row a switch, with a header and
 * a footer for section 0 only; the footer says that touches on these controls reach them instead
 * of dragging the pane.
 */
#include "demo/DemoControlsViewController.h"

#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"

using platform::IndexPath;
using platform::TableView;

std::shared_ptr<platform::TableViewCell> DemoControlsViewController::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    if (indexPath.row == 0) {
        auto cell = table->dequeueReusableCellWithIdentifier(kSliderCell, indexPath);
        cell->textLabel()->setText("Slider");
        // A fresh control on each call replaces whatever accessory the reused cell had; the slider
        // is 200 wide and 31 high.
        cell->setAccessoryView(std::make_shared<platform::Slider>(platform::Rect{0, 0, 200, 31}));
        return cell;
    }
    auto cell = table->dequeueReusableCellWithIdentifier(kSwitchCell, indexPath);
    cell->textLabel()->setText("Switch");
    cell->setAccessoryView(std::make_shared<platform::Switch>());
    return cell;
}

std::optional<std::string> DemoControlsViewController::tableViewTitleForHeaderInSection(const std::shared_ptr<TableView>&,
                                                                                        long section) {
    // Other sections have no header; the footer below follows the same rule.
    if (section != 0) return std::nullopt;
    return "Control Types";
}

std::optional<std::string> DemoControlsViewController::tableViewTitleForFooterInSection(const std::shared_ptr<TableView>&,
                                                                                        long section) {
    if (section != 0) return std::nullopt;
    return "Swiping on the switch or the slider does not drag the pane: the drawer container passes touches on "
           "these two kinds of control on to the controls.";
}
