/*
 * Serves one section per styler kind, in stylerKinds order, and one row per possible direction. A
 * row is ticked when the container holds a styler of the section's kind for that side, and
 * selecting it removes that styler or adds a new one. kindOfSection maps a section to its kind
 * with a bounds check. stylerOfSection combines that kind with the container to find the matching
 * styler, and the cells, headers, footers and selection all rely on these two lookups.
 */
#include "demo/DemoStylersViewController.h"

#include "platform/foundation/Text.h"

using platform::IndexPath;
using platform::PaneStyler;
using platform::TableView;

// Built once on the first call and kept; the vector order is the section order, so section 0 is
// Scale, 1 is Fade and 2 is Parallax.
const std::vector<DemoStylersViewController::StylerKind>& DemoStylersViewController::stylerKinds() {
    static const std::vector<StylerKind> kinds{
        {PaneStyler::Kind::Scale, "Scale",
         "The 'Scale' styler scales the drawer view to create a zoom-in effect as the pane view is opened"},
        {PaneStyler::Kind::Fade, "Fade", "The 'Fade' styler fades the drawer view as the pane view is opened"},
        {PaneStyler::Kind::Parallax, "Parallax",
         "The 'Parallax' styler translates the drawer view inwards as the pane view is opened"},
    };
    return kinds;
}

// Each screen holds its own copy of the kind list, which every section lookup reads.
DemoStylersViewController::DemoStylersViewController(platform::TableViewStyle style)
    : DemoTableViewController(style), kinds_(stylerKinds()) {}

unsigned DemoStylersViewController::supportedInterfaceOrientations() const {
    // Every orientation but upside down.
    return platform::InterfaceOrientationMaskAllButUpsideDown;
}

const DemoStylersViewController::StylerKind* DemoStylersViewController::kindOfSection(long section) const {
    // Sections outside the list, such as -1 or 3, have no kind.
    if (section < 0 || section >= static_cast<long>(kinds_.size())) return nullptr;
    return &kinds_[static_cast<std::size_t>(section)];
}

std::shared_ptr<PaneStyler> DemoStylersViewController::stylerOfSection(long section,
                                                                        platform::PaneDirection direction) const {
    auto drawer = dynamicsDrawerViewController();
    auto kind = kindOfSection(section);
    if (!drawer || !kind) return nullptr;
    // Scans the side's stylers in the container's order and returns the first whose kind matches;
    // returns null when there is no container or no kind.
    for (const auto& styler : drawer->stylersForDirection(direction))
        if (styler->kind() == kind->kind) return styler;
    return nullptr;
}

long DemoStylersViewController::numberOfSectionsInTableView(const std::shared_ptr<TableView>&) {
    return static_cast<long>(kinds_.size());
}

// Every section has the same rows, one per possible direction.
long DemoStylersViewController::tableViewNumberOfRowsInSection(const std::shared_ptr<TableView>&, long) {
    return static_cast<long>(possibleDirections().size());
}

std::shared_ptr<platform::TableViewCell> DemoStylersViewController::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    auto cell = table->dequeueReusableCellWithIdentifier(kCell, indexPath);
    // An out-of-range row falls back to PaneDirectionNone, whose name is empty.
    auto direction = directionForRow(indexPath.row).value_or(platform::PaneDirectionNone);
    cell->textLabel()->setText(checkedText(stylerOfSection(indexPath.section, direction) != nullptr,
                                           directionName(direction)));
    return cell;
}

std::optional<std::string> DemoStylersViewController::tableViewTitleForHeaderInSection(const std::shared_ptr<TableView>&,
                                                                                       long section) {
    auto kind = kindOfSection(section);
    if (!kind) return std::nullopt;
    // The section's name followed by " Styler", such as "Fade Styler".
    return platform::format("%@ Styler", kind->name);
}

std::optional<std::string> DemoStylersViewController::tableViewTitleForFooterInSection(const std::shared_ptr<TableView>&,
                                                                                       long section) {
    auto kind = kindOfSection(section);
    if (!kind) return std::nullopt;
    return std::string(kind->footer);
}

void DemoStylersViewController::tableViewDidSelectRowAtIndexPath(const std::shared_ptr<TableView>& table,
                                                                 const IndexPath& indexPath) {
    auto drawer = dynamicsDrawerViewController();
    auto direction = directionForRow(indexPath.row);
    auto kind = kindOfSection(indexPath.section);
    // Does nothing without a container, a direction for the row, or a kind for the section.
    if (!drawer || !direction || !kind) return;
    // A found styler is removed, which unticks the row; otherwise a new styler of the section's
    // kind is added, which ticks it.
    if (auto existing = stylerOfSection(indexPath.section, *direction))
        drawer->removeStylersForDirection({existing}, *direction);
    else
        drawer->addStylersForDirection({PaneStyler::make(kind->kind)}, *direction);
    // Only this section reloads, since only its ticks depend on stylers of this kind.
    table->reloadSections({indexPath.section}, platform::TableViewRowAnimation::Fade);
}
