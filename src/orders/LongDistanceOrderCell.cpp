/*
 * Fills one far-away list row from an OrderModel. The remark line and its separator show only when
 * the model has a hint, and the money, distance, address and merchant lines take their text from
 * the model and OrderCellText.
 */
#include "orders/LongDistanceOrderCell.h"

#include "orders/OrderCellText.h"
#include "orders/OrderModel.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ImageView.h"
#include "util/ShownText.h"

void LongDistanceOrderCell::setValueToInterfaceWithModel(const OrderModel& model) {
    const bool remarks = !model.hint.empty();
    // The old text is left in place when there is no hint; the label is only hidden.
    if (remarks) hintLabel->setText(model.hint);
    hintLabel->setHidden(!remarks);
    SeparatorLine->setHidden(!remarks);
    // The remark is raised above the other content so that nothing laid over it hides it.
    contentView()->bringSubviewToFront(hintLabel);

    moneyLabel->setText(OrderCellText::moneyText(model));
    distanceLabel->setText(model.distance);
    addressLabel->setLineBreakMode(platform::LineBreakMode::CharWrapping);
    // A missing address goes to shownText as null.
    addressLabel->setText(platform::format("商家地址 %@", shownText(model.address ? &*model.address : nullptr)));
    merchantLabel->setText(OrderCellText::merchantText(model));
    // Only when OrderCellText allows it is the plain money text replaced with its attributed form.
    if (OrderCellText::colourMoneyLabel()) changeLabelFontColor();
}

void LongDistanceOrderCell::changeLabelFontColor() {
    moneyLabel->setAttributedText(OrderCellText::getAttributedString(moneyLabel->text()));
}
