// The nib "recordCell": three centred columns across a 40-point row, an arrow at the right end and
// a hairline under the row.
#include "platform/ui/Nib.h"
#include "wallet/recordCell.h"

using platform::Rect;

// Registers the nib's factory, which builds one cell laid out for a 320-point width.
void recordCell::registerNib() {
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto cell = std::make_shared<recordCell>(platform::TableViewCellStyle::Default, kNibName);
        cell->setFrame({0, 0, 320, kHeight});
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        auto content = cell->contentView();
        // Each column is a 100-point label across the full row height, with centred 14-point
        // system text.
        auto column = [&](double x) {
            auto label = std::make_shared<platform::Label>(Rect{x, 0, 100, kHeight});
            label->setFont(platform::Font::systemFont(14));
            label->setTextAlignment(platform::TextAlignment::Center);
            content->addSubview(label);
            return label;
        };
        // Columns begin at 5, 108 and 205 points.
        cell->leftLabel = column(5);
        cell->middleLabel = column(108);
        cell->rightLabel = column(205);
        cell->arrowIV = std::make_shared<platform::ImageView>(platform::Image::named("coffers_img_designator"));
        // The 13-point arrow is centred vertically: (40 − 13) / 2 = 13.5.
        cell->arrowIV->setFrame({300, 13.5, 8, 13});
        content->addSubview(cell->arrowIV);
        auto line = std::make_shared<platform::ImageView>(platform::Image::named("task_img_line"));
        // The half-point line sits on the row's bottom edge; its mask lets it stretch with the
        // width and stay at the bottom when the cell resizes.
        line->setFrame({0, kHeight - 0.5, 320, 0.5});
        line->setAutoresizingMask(platform::AutoresizingFlexibleWidth | platform::AutoresizingFlexibleTopMargin);
        content->addSubview(line);
        return {cell};
    });
}
