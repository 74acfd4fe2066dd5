// The nibs "LongDistanceOrderCell" and "DistanceNoRemarksCell": a white panel with the merchant and
// the distance on top, the money line, the address, and the remarks under a thin line.
#include <algorithm>

#include "orders/LongDistanceOrderCell.h"
#include "orders/OrderModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Nib.h"

using platform::Color;
using platform::Label;

namespace {

// The white panel sits 10 points in from the content's edges, and the labels sit 20 points in.
constexpr double kMargin = 10;
constexpr double kInner = 20;

std::shared_ptr<Label> makeLabel(double size, Color color) {
    auto label = std::make_shared<Label>();
    label->setFont(platform::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

// Every row part is laid out at a fixed y. Only widths follow the content's width, and the panel's
// height follows its height.
void layoutRow(LongDistanceOrderCell& cell, platform::View& content, const std::shared_ptr<platform::View>& panel) {
    const double w = content.bounds().width();
    const double h = content.bounds().height();
    const double inner = w - 2 * kInner;
    // The panel's height never drops below zero, even for a row shorter than the margin.
    panel->setFrame({kMargin, kMargin, w - 2 * kMargin, std::max(0.0, h - kMargin)});
    cell.merchantLabel->setFrame({kInner, 18, inner - 100, 24});
    // The distance is right-aligned in a 100-point box, and the merchant label is 100 points
    // narrower so the two do not overlap.
    cell.distanceLabel->setFrame({w - kInner - 100, 18, 100, 24});
    cell.moneyLabel->setFrame({kInner, 48, inner, 22});
    cell.addressLabel->setFrame({kInner, 76, inner, 44});
    if (cell.SeparatorLine) cell.SeparatorLine->setFrame({kInner, 128, inner, 0.5});
    if (cell.hintLabel) cell.hintLabel->setFrame({kInner, 134, inner, 30});
}

// Builds a fresh row for either nib. The reuse identifier decides whether the remark parts start
// hidden.
std::vector<std::shared_ptr<platform::View>> buildRow(const char* reuseIdentifier) {
    auto cell = std::make_shared<LongDistanceOrderCell>(platform::TableViewCellStyle::Default, reuseIdentifier);
    // The starting frame is 320 wide and kRowHeight tall. The layout function redoes every frame
    // once the list sizes the row.
    cell->setFrame({0, 0, 320, OrderModel::kRowHeight});
    cell->setBackgroundColor(Color::clear());
    auto content = cell->contentView();
    auto panel = std::make_shared<platform::View>();
    panel->setBackgroundColor(Color::white());
    panel->layer().setCornerRadius(4);

    cell->merchantLabel = makeLabel(16, Color::black());
    cell->distanceLabel = makeLabel(13, Color::gray());
    cell->distanceLabel->setTextAlignment(platform::TextAlignment::Right);
    cell->moneyLabel = makeLabel(15, Color::darkGray());
    cell->addressLabel = makeLabel(14, Color::darkGray());
    cell->addressLabel->setNumberOfLines(2);
    cell->hintLabel = makeLabel(14, Color::rgb255(255, 102, 0));
    cell->SeparatorLine = std::make_shared<platform::ImageView>(platform::Image::named("line"));
    // The panel is added first, so it lies behind all the labels.
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{
             panel, cell->merchantLabel, cell->distanceLabel, cell->moneyLabel, cell->addressLabel, cell->SeparatorLine,
             cell->hintLabel}) {
        content->addSubview(part);
    }
    if (std::string(reuseIdentifier) == LongDistanceOrderCell::kNoRemarksNibName) {
        cell->SeparatorLine->setHidden(true);
        cell->hintLabel->setHidden(true);
    }
    // The content view keeps the closure, so the row is captured weakly to avoid a loop.
    std::weak_ptr<LongDistanceOrderCell> weak = cell;
    content->setLayoutFunction([weak, panel](platform::View& view) {
        if (auto row = weak.lock()) layoutRow(*row, view, panel);
    });
    // The row is the nib's only top-level view.
    return {cell};
}

}  // namespace

// Each load of either nib builds a new row. The loader's owner argument is ignored.
void LongDistanceOrderCell::registerNibs() {
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) { return buildRow(kNibName); });
    platform::Nib::registerNib(kNoRemarksNibName, [](const std::shared_ptr<void>&) { return buildRow(kNoRemarksNibName); });
}
