/*
 * Drives the three-section table of the bounce demo: each direction row bounces the drawer's pane
 * that way when tapped, and two slider rows show and set the bounce magnitude and elasticity.
 * Values are read from and written to dynamicsDrawerViewController(), which may be absent; then
 * the sliders show 0, and taps and slides change nothing. Sliders are told apart by their tag,
 * compared with the section numbers.
 */
#include "demo/DemoBounceViewController.h"

#include "platform/ui/Slider.h"

using platform::IndexPath;
using platform::TableView;

std::string DemoBounceViewController::arrow(platform::PaneDirection direction) {
    switch (direction) {
        case platform::PaneDirectionTop: return "↓";
        case platform::PaneDirectionLeft: return "→";
        case platform::PaneDirectionBottom: return "↑";
        case platform::PaneDirectionRight: return "←";
        // Any other direction, None included, gives an empty text.
        default: return "";
    }
}

long DemoBounceViewController::tableViewNumberOfRowsInSection(const std::shared_ptr<TableView>&, long section) {
    // One row per possible direction; the two slider sections have one row each, and any unknown
    // section has none.
    if (section == kDirections) return static_cast<long>(possibleDirections().size());
    return section == kMagnitude || section == kElasticity ? 1 : 0;
}

std::shared_ptr<platform::TableViewCell> DemoBounceViewController::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    if (indexPath.section == kDirections) {
        auto cell = table->dequeueReusableCellWithIdentifier(kBounceCell, indexPath);
        // A row with no direction gives None, so its label stays empty.
        cell->textLabel()->setText(arrow(directionForRow(indexPath.row).value_or(platform::PaneDirectionNone)));
        cell->textLabel()->setTextAlignment(platform::TextAlignment::Center);
        cell->textLabel()->setTextColor(table->tintColor());
        return cell;
    }
    auto cell = table->dequeueReusableCellWithIdentifier(kDynamicsCell, indexPath);
    auto drawer = dynamicsDrawerViewController();
    // Magnitude slides from 0 to kMaximumMagnitude (200) and elasticity from 0 to 1;
    // configureSliderRow gets the section number, the range and the drawer's current value.
    if (indexPath.section == kMagnitude)
        configureSliderRow(*cell, indexPath.section, 0, kMaximumMagnitude,
                           drawer ? static_cast<float>(drawer->bounceMagnitude()) : 0);
    else
        configureSliderRow(*cell, indexPath.section, 0, 1, drawer ? static_cast<float>(drawer->bounceElasticity()) : 0);
    return cell;
}

std::optional<std::string> DemoBounceViewController::tableViewTitleForHeaderInSection(const std::shared_ptr<TableView>&,
                                                                                      long section) {
    switch (section) {
        case kDirections: return "Bounce Open in Direction";
        case kMagnitude: return "Bounce Magnitude";
        case kElasticity: return "Bounce Elasticity";
        default: return std::nullopt;
    }
}

std::optional<std::string> DemoBounceViewController::tableViewTitleForFooterInSection(const std::shared_ptr<TableView>&,
                                                                                      long section) {
    if (section != kDirections) return std::nullopt;
    return "A bounce opens the pane for a moment to show the drawer underneath: a hint that the drawer is there "
           "and can be swiped open.";
}

bool DemoBounceViewController::tableViewShouldHighlightRowAtIndexPath(const std::shared_ptr<TableView>&,
                                                                      const IndexPath& indexPath) {
    // Slider rows never highlight, so only direction rows react to a tap.
    return indexPath.section == kDirections;
}

void DemoBounceViewController::tableViewDidSelectRowAtIndexPath(const std::shared_ptr<TableView>& table,
                                                                const IndexPath& indexPath) {
    if (indexPath.section != kDirections) return;
    auto direction = directionForRow(indexPath.row);
    // Bounces only when there is both a drawer and a direction for the row; the row is deselected,
    // animated, either way.
    if (auto drawer = dynamicsDrawerViewController(); drawer && direction) drawer->bouncePaneOpenInDirection(*direction);
    table->deselectRowAtIndexPath(indexPath, true);
}

void DemoBounceViewController::sliderDidUpdateValue(const std::shared_ptr<platform::Slider>& slider) {
    auto drawer = dynamicsDrawerViewController();
    if (!drawer) return;
    // Any other tag changes nothing, yet the table is still reloaded, which redraws the sliders
    // from the drawer's values; without a drawer nothing is reloaded.
    if (slider->tag() == kElasticity) drawer->setBounceElasticity(slider->value());
    else if (slider->tag() == kMagnitude) drawer->setBounceMagnitude(slider->value());
    reloadTable();
}
