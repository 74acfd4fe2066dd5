// The nib "MsgCell": a white row on the list's grey, the title at the left in one line, the date
// in grey at the right, and a hairline along the bottom in place of the table's separators.
#include "info/MsgCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"

using platform::Color;

namespace {

constexpr double kMargin = 15;
constexpr double kDateWidth = 70;
constexpr double kGap = 10;

}  // namespace

void MsgCell::registerNib() {
    platform::Nib::registerNib(
        kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
            auto cell = std::make_shared<MsgCell>(platform::TableViewCellStyle::Default, kReuseIdentifier);
            cell->setFrame({0, 0, 320, kHeight});
            cell->setBackgroundColor(Color::white());
            auto content = cell->contentView();

            auto title = std::make_shared<platform::Label>();
            title->setTag(kTitleTag);
            title->setFont(platform::Font::systemFont(15));
            title->setTextColor(Color::rgb255(51, 51, 51));
            title->setLineBreakMode(platform::LineBreakMode::TruncatingTail);
            auto date = std::make_shared<platform::Label>();
            date->setTag(kDateTag);
            date->setFont(platform::Font::systemFont(12));
            date->setTextColor(Color::rgb255(153, 153, 153));
            date->setTextAlignment(platform::TextAlignment::Right);
            auto line = std::make_shared<platform::View>();
            line->setBackgroundColor(Color::rgb255(221, 221, 221));
            content->addSubview(title);
            content->addSubview(date);
            content->addSubview(line);

            std::weak_ptr<platform::View> weakLine = line;
            content->setLayoutFunction([weakLine](platform::View& view) {
                const double w = view.bounds().width();
                const double h = view.bounds().height();
                auto date = view.viewWithTag(kDateTag);
                // Without a date the title takes the whole row.
                const double titleRight = date->isHidden() ? w - kMargin : w - kMargin - kDateWidth - kGap;
                view.viewWithTag(kTitleTag)->setFrame({kMargin, 0, titleRight - kMargin, h});
                date->setFrame({w - kMargin - kDateWidth, 0, kDateWidth, h});
                if (auto l = weakLine.lock()) l->setFrame({kMargin, h - 0.5, w - kMargin, 0.5});
            });
            return {cell};
        });
}
