/*
 * Fills each row of the long table with its one-based position spelled out.
 */
#include "demo/DemoLongTableViewController.h"

#include "demo/SpelledNumber.h"

std::shared_ptr<platform::TableViewCell> DemoLongTableViewController::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) {
    auto cell = table->dequeueReusableCellWithIdentifier(kCell, indexPath);
    // Row 0 shows the text for 1, and row 99 the text for 100.
    cell->textLabel()->setText(SpelledNumber::text(indexPath.row + 1));
    return cell;
}
