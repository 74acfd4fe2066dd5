/*
 * Gives every label in a menu section header the header's font and colour. It walks each new
 * subview's whole tree as that subview is added, and the header's own tree once the header is in a
 * window.
 */
#include "demo/MenuTableViewHeader.h"

#include "platform/ui/Label.h"

namespace {

void styleLabels(platform::View& view) {
    if (auto label = dynamic_cast<platform::Label*>(&view)) {
        label->setFont(MenuTableViewHeader::labelFont());
        label->setTextColor(MenuTableViewHeader::labelColor());
    }
    for (const auto& sub : view.subviews()) styleLabels(*sub);
}

}  // namespace

void MenuTableViewHeader::didAddSubview(platform::View& subview) {
    TableViewHeaderFooterView::didAddSubview(subview);
    styleLabels(subview);
}

void MenuTableViewHeader::didMoveToWindow() {
    TableViewHeaderFooterView::didMoveToWindow();
    if (window()) styleLabels(*this);
}
