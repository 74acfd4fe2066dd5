// The cell and its nib "FeedbackOptionCell": the title at the left, the tick at the right, a
// hairline under them.
#include "orders/FeedbackOptionCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"

// Keeps the title and shows it; titleLabel must already exist, which the nib builder arranges.
void FeedbackOptionCell::setTitle(std::string title) {
    title_ = std::move(title);
    titleLabel->setText(title_);
}

// Stores the flag and swaps the tick picture; like setTitle, it needs iconIV, which the nib
// builder creates.
void FeedbackOptionCell::setWkSelected(bool selected) {
    wkSelected_ = selected;
    iconIV->setImage(platform::Image::named(selected ? "complaint_btn_yes" : "complaint_btn_no"));
}

void FeedbackOptionCell::registerNib() {
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto cell = std::make_shared<FeedbackOptionCell>(platform::TableViewCellStyle::Default, kNibName);
        // A 320 by 41 white row; the subviews get their frames only from the layout function
        // below.
        cell->setFrame({0, 0, 320, 41});
        cell->setBackgroundColor(platform::Color::white());
        auto content = cell->contentView();
        cell->titleLabel = std::make_shared<platform::Label>();
        cell->titleLabel->setFont(platform::Font::systemFont(15));
        cell->titleLabel->setTextColor(platform::Color::rgb255(51, 51, 51));
        cell->iconIV = std::make_shared<platform::ImageView>();
        cell->iconIV->setContentMode(platform::ContentMode::ScaleAspectFit);
        auto line = std::make_shared<platform::ImageView>();
        line->setImage(platform::Image::named("gray_ horizontal_split"));
        content->addSubview(cell->titleLabel);
        content->addSubview(cell->iconIV);
        content->addSubview(line);
        // Runs after iconIV exists, so a new cell shows the unticked picture from the start.
        cell->setWkSelected(false);
        // The closure is stored on the content view, which the cell owns, so a strong capture of
        // the cell would keep the cell alive through its own child.
        std::weak_ptr<FeedbackOptionCell> weak = cell;
        std::weak_ptr<platform::ImageView> weakLine = line;
        content->setLayoutFunction([weak, weakLine](platform::View& view) {
            auto row = weak.lock();
            auto hairline = weakLine.lock();
            if (!row || !hairline) return;
            const double w = view.bounds().width();
            const double h = view.bounds().height();
            // The title runs from x 15 to 50 short of the right edge and stops above the hairline:
            // on a 320 by 41 row that is 255 by 40.
            row->titleLabel->setFrame({15, 0, w - 15 - 50, h - 1});
            // A 20-point tick 15 in from the right edge, centred in the height above the hairline:
            // at 320 by 41 it sits at x 285, y 10.
            row->iconIV->setFrame({w - 15 - 20, (h - 1 - 20) / 2, 20, 20});
            hairline->setFrame({0, h - 1, w, 1});
        });
        return {cell};
    });
}
