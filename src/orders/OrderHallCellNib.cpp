// The nib "OrderHallCell": a white panel with the money and distance badges, the merchant, the
// remarks and the state button under them.
#include <algorithm>

#include "orders/OrderHallCell.h"
#include "orders/OrderModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Nib.h"

using platform::Color;
using platform::Label;
using platform::Rect;

namespace {

// kMargin insets the white panel from the content view; kInner is the left and right inset of the
// labels and button, also measured from the content view's edges.
constexpr double kMargin = 10;
constexpr double kInner = 20;
constexpr double kButtonHeight = 34;

std::shared_ptr<Label> makeLabel(int tag, double size, Color color) {
    auto label = std::make_shared<Label>();
    label->setTag(tag);
    label->setFont(platform::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

// The badges along the top, the merchant and remarks below them, the button where its top
// constraint puts it.
void layoutRow(OrderHallCell& cell, platform::View& content) {
    const double w = content.bounds().width();
    const double h = content.bounds().height();
    // The height is clamped at 0, so a content view shorter than 10 points gives an empty frame
    // rather than a negative one; the panel has a top margin but no bottom one.
    cell.bgView->setFrame({kMargin, kMargin, w - 2 * kMargin, std::max(0.0, h - kMargin)});
    cell.moneyLabel->setFrame({kInner, 20, 180, 24});
    // The right edge sits 20 points in from the content edge: on a 320-point width, x is 210.
    cell.distanceLabel->setFrame({w - kInner - 90, 20, 90, 24});
    cell.addressLabel->setFrame({kInner, 52, w - 2 * kInner, 32});
    cell.hintLabel->setFrame({kInner, 90, w - 2 * kInner, 36});
    // The button's y is read from the constraint's constant on every layout, so a constant changed
    // by setValueToInterfaceWithModel takes effect on the next layout pass.
    cell.OrderReceivingBtn->setFrame({kInner, cell.OrderReceivingBtnTop->constant(), w - 2 * kInner, kButtonHeight});
}

}  // namespace

void OrderHallCell::registerNib() {
    // The factory ignores its argument, builds the cell in code and returns it as the nib's only
    // top-level view.
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto cell = std::make_shared<OrderHallCell>(platform::TableViewCellStyle::Default, kNibName);
        // Starts at the row height without remarks, 132 points.
        cell->setFrame({0, 0, 320, OrderModel::kRowHeight});
        cell->setBackgroundColor(Color::clear());
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Default);
        auto content = cell->contentView();

        cell->bgView = std::make_shared<platform::View>();
        cell->bgView->setTag(100);
        cell->bgView->setBackgroundColor(Color::white());
        cell->moneyLabel = makeLabel(200, 15, Color::darkGray());
        cell->distanceLabel = makeLabel(201, 13, Color::gray());
        cell->distanceLabel->setTextAlignment(platform::TextAlignment::Right);
        cell->addressLabel = makeLabel(202, 15, Color::black());
        cell->hintLabel = makeLabel(203, 14, Color::rgb255(255, 102, 0));
        cell->hintLabel->setNumberOfLines(2);
        cell->OrderReceivingBtn = std::make_shared<platform::Button>();
        cell->OrderReceivingBtn->setTag(300);
        cell->OrderReceivingBtn->setBackgroundColor(Color::systemTint());
        cell->OrderReceivingBtn->layer().setCornerRadius(4);
        cell->OrderReceivingBtn->setTitleColor(Color::white(), platform::ControlStateNormal);
        // Views are added in this order, so the button ends up above the panel and the labels.
        // Because every tagged outlet is assigned here, completeFromTag has nothing to fill in for
        // them.
        for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{
                 cell->bgView, cell->moneyLabel, cell->distanceLabel, cell->addressLabel, cell->hintLabel,
                 cell->OrderReceivingBtn}) {
            content->addSubview(part);
        }
        cell->OrderReceivingBtn->addTarget(cell, &OrderHallCell::btnClick, platform::ControlEventTouchUpInside);

        // Made here rather than found by tag, so awakeFromNib cannot supply it; it starts at 92
        // points.
        cell->OrderReceivingBtnTop = platform::LayoutConstraint::make("OrderReceivingBtnTop", kButtonTopPlain, content);
        cell->remarkLabelHeightConstraints = platform::LayoutConstraint::make("remarkLabelHeightConstraints", 36, content);
        // The layout function holds only a weak pointer, so the content view does not keep its own
        // cell alive; once the cell is gone, layout does nothing.
        std::weak_ptr<OrderHallCell> weak = cell;
        content->setLayoutFunction([weak](platform::View& view) {
            if (auto row = weak.lock()) layoutRow(*row, view);
        });
        return {cell};
    });
}
