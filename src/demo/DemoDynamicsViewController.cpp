/*
 * Serves the two slider sections declared in the header. Each row's slider is filled from the
 * container's current gravity magnitude or elasticity, and moving a slider writes its value back
 * and reloads the table.
 */
#include "demo/DemoDynamicsViewController.h"

#include "platform/ui/Slider.h"

using platform::IndexPath;
using platform::TableView;

// Each of the two sections has one row; any other section is empty.
long DemoDynamicsViewController::tableViewNumberOfRowsInSection(const std::shared_ptr<TableView>&, long section) {
    return section == kGravityMagnitude || section == kElasticity ? 1 : 0;
}

std::shared_ptr<platform::TableViewCell> DemoDynamicsViewController::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    auto cell = table->dequeueReusableCellWithIdentifier(kCell, indexPath);
    auto drawer = dynamicsDrawerViewController();
    // Without a container both sliders show 0; gravity ranges from 0 to kMaximumGravity and
    // elasticity from 0 to 1.
    if (indexPath.section == kGravityMagnitude)
        configureSliderRow(*cell, indexPath.section, 0, kMaximumGravity,
                           drawer ? static_cast<float>(drawer->gravityMagnitude()) : 0);
    else
        configureSliderRow(*cell, indexPath.section, 0, 1, drawer ? static_cast<float>(drawer->elasticity()) : 0);
    return cell;
}

std::optional<std::string> DemoDynamicsViewController::tableViewTitleForHeaderInSection(const std::shared_ptr<TableView>&,
                                                                                        long section) {
    switch (section) {
        case kGravityMagnitude: return "Gravity Magnitude";
        case kElasticity: return "Elasticity";
        default: return std::nullopt;
    }
}

void DemoDynamicsViewController::sliderDidUpdateValue(const std::shared_ptr<platform::Slider>& slider) {
    auto drawer = dynamicsDrawerViewController();
    if (!drawer) return;
    // The slider's tag is the section index set by configureSliderRow, so it names the setting to
    // change.
    if (slider->tag() == kGravityMagnitude) drawer->setGravityMagnitude(slider->value());
    else if (slider->tag() == kElasticity) drawer->setElasticity(slider->value());
    // The reload rewrites each row's text with the new value.
    reloadTable();
}
