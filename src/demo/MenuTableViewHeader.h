#pragma once
#include "platform/ui/TableViewCell.h"

// A section header for a menu over a dark drawer: every label inside it is drawn in the system
// font of size 17, in white at 0.8. The look is given to a label when it comes into the header
// and when the header comes into a window; a label changed after that keeps its change.
class MenuTableViewHeader : public platform::TableViewHeaderFooterView {
public:
    static platform::Font labelFont() { return platform::Font::systemFont(17); }
    static platform::Color labelColor() { return platform::Color::whiteLevel(0.8, 1.0); }

    using TableViewHeaderFooterView::TableViewHeaderFooterView;
    std::string className() const override { return "MenuTableViewHeader"; }

    void didAddSubview(platform::View& subview) override;
    void didMoveToWindow() override;
};
