// The nib "OrderIncomeCell": a white card on the list's grey, the day and its order count on top,
// the income and the deposit under their captions, and the settlement stamp at the right, sized by
// its two constraints.
#include "platform/ui/Nib.h"
#include "wallet/OrderIncomeCell.h"

using platform::Color;
using platform::Font;
using platform::Label;
using platform::Rect;

namespace {

// Shared by the day line and the two captions.
const Color kGreyText = Color::rgb255(102, 102, 102);

// Makes a label with the given font and colour; the text defaults to empty, for the labels that
// setValueToCell fills later.
std::shared_ptr<Label> label(const Rect& frame, const Font& font, const Color& color, const char* text = "") {
    auto l = std::make_shared<Label>(frame);
    l->setFont(font);
    l->setTextColor(color);
    l->setText(text);
    return l;
}

}  // namespace

void OrderIncomeCell::registerNib() {
    // The owner argument is not used; each call builds a new cell and returns it as the nib's only
    // top-level view.
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto cell = std::make_shared<OrderIncomeCell>(platform::TableViewCellStyle::Default, kNibName);
        cell->setFrame({0, 0, 320, kHeight});
        cell->setBackgroundColor(Color::clear());
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        auto content = cell->contentView();
        // The card starts at y 10 and is 100 high, so it reaches the bottom of the 110-point cell
        // and the 10-point top gap is the space between rows.
        auto card = std::make_shared<platform::View>(Rect{10, 10, 300, 100});
        card->setBackgroundColor(Color::white());
        card->layer().setCornerRadius(4);
        content->addSubview(card);

        cell->dayAndOrderCountLabel = label({12, 8, 200, 22}, Font::systemFont(14), kGreyText);
        auto line = std::make_shared<platform::ImageView>(platform::Image::named("task_img_line"));
        line->setFrame({12, 36, 276, 0.5});
        auto incomeCaption = label({12, 44, 110, 16}, Font::systemFont(12), kGreyText, "基本收入");
        cell->incomeLabel = label({12, 62, 120, 28}, Font::boldSystemFont(20), Color::rgb255(255, 102, 0));
        auto bondCaption = label({132, 44, 90, 16}, Font::systemFont(12), kGreyText, "保证金");
        cell->bondPriceLabel = label({132, 62, 90, 28}, Font::boldSystemFont(20), Color::rgb255(29, 114, 254));
        cell->settleIV = std::make_shared<platform::ImageView>();
        for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{
                 cell->dayAndOrderCountLabel, line, incomeCaption, cell->incomeLabel, bondCaption, cell->bondPriceLabel,
                 cell->settleIV}) {
            card->addSubview(part);
        }

        // Both constraints start at the unsettled stamp's size; setValueToCell changes their
        // constants for each day.
        cell->IVWidth = platform::LayoutConstraint::make("IVWidth", 52, card);
        cell->IVHeight = platform::LayoutConstraint::make("IVHeight", 48.5, card);
        std::weak_ptr<OrderIncomeCell> weak = cell;
        // Weak because the card belongs to the cell; a strong capture would make the cell own
        // itself.
        card->setLayoutFunction([weak](platform::View& v) {
            auto c = weak.lock();
            if (!c) return;
            const double w = c->IVWidth->constant(), h = c->IVHeight->constant();
            // The stamp sits 10 points from the card's right edge and is centred in the space
            // under the line at y 36: for a 300 by 100 card and a 52 by 48.5 stamp, x is 238 and y
            // is 36 + (64 − 48.5) / 2 = 43.75.
            c->settleIV->setFrame({v.bounds().width() - 10 - w, 36 + (v.bounds().height() - 36 - h) / 2, w, h});
        });
        return {cell};
    });
}
