/*
 * Serves two sections that share one row layout, with one row per direction the container allows.
 * Each row shows a tick or a cross for whether pane dragging (section 0) or tap-to-close (section
 * 1) is on for that side. Selecting a row flips that setting and reloads its section. isOn is the
 * single read used by both the cells and the toggle.
 */
#include "demo/DemoGesturesViewController.h"

using platform::IndexPath;
using platform::TableView;

// Any section other than kDragToReveal reads the tap-to-close setting; with no container every row
// reads as off.
bool DemoGesturesViewController::isOn(long section, platform::PaneDirection direction) const {
    auto drawer = dynamicsDrawerViewController();
    if (!drawer) return false;
    return section == kDragToReveal ? drawer->paneDragRevealEnabledForDirection(direction)
                                    : drawer->paneTapToCloseEnabledForDirection(direction);
}

long DemoGesturesViewController::tableViewNumberOfRowsInSection(const std::shared_ptr<TableView>&, long section) {
    // Both sections have one row per possible direction, so with no container or no possible
    // direction they are empty.
    return section == kDragToReveal || section == kTapToClose ? static_cast<long>(possibleDirections().size()) : 0;
}

std::shared_ptr<platform::TableViewCell> DemoGesturesViewController::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    auto cell = table->dequeueReusableCellWithIdentifier(kCell, indexPath);
    // A row past the possible directions falls back to PaneDirectionNone, which gives an empty
    // name.
    auto direction = directionForRow(indexPath.row).value_or(platform::PaneDirectionNone);
    cell->textLabel()->setText(checkedText(isOn(indexPath.section, direction), directionName(direction)));
    return cell;
}

std::optional<std::string> DemoGesturesViewController::tableViewTitleForHeaderInSection(const std::shared_ptr<TableView>&,
                                                                                        long section) {
    switch (section) {
        case kDragToReveal: return "Pane Drag to Reveal";
        case kTapToClose: return "Pane Tap to Close";
        default: return std::nullopt;
    }
}

std::optional<std::string> DemoGesturesViewController::tableViewTitleForFooterInSection(const std::shared_ptr<TableView>&,
                                                                                        long section) {
    switch (section) {
        case kDragToReveal:
            return "Turning this off stops the user from dragging the pane to reveal the drawer in that direction.";
        case kTapToClose:
            return "Turning this off stops the user from closing the open pane by tapping it in that direction.";
        default: return std::nullopt;
    }
}

void DemoGesturesViewController::tableViewDidSelectRowAtIndexPath(const std::shared_ptr<TableView>& table,
                                                                  const IndexPath& indexPath) {
    auto drawer = dynamicsDrawerViewController();
    auto direction = directionForRow(indexPath.row);
    if (!drawer || !direction) return;
    // The current state is read first so the write is its opposite: a ticked Left row becomes a
    // cross.
    const bool on = isOn(indexPath.section, *direction);
    if (indexPath.section == kDragToReveal) drawer->setPaneDragRevealEnabled(!on, *direction);
    else if (indexPath.section == kTapToClose) drawer->setPaneTapToCloseEnabled(!on, *direction);
    // Only the touched section reloads, since the other section's settings are unchanged.
    table->reloadSections({indexPath.section}, platform::TableViewRowAnimation::Fade);
}
