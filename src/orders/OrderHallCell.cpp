/*
 * Fills and styles a hall row from its nib, maps a stored button state onto the button's selected
 * and enabled flags, and writes an order model's texts into the labels. awakeFromNib completes any
 * missing outlets and sets a title for each control state, so setBtnState only has to toggle
 * flags. setBtnState and setValueToInterfaceWithModel dereference the outlets and the top
 * constraint without checks, so these must already be set. btnClick hands the last stored state to
 * btnCallBack.
 */
#include "orders/OrderHallCell.h"

#include "orders/OrderCellText.h"
#include "orders/OrderModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

using platform::ControlStateDisabled;
using platform::ControlStateNormal;
using platform::ControlStateSelected;

namespace {

// Fills the outlet only while it is still null: it takes the content view's subview with this tag
// and keeps it only if it is a T, so a view of another type leaves the outlet null.
template <class T>
void completeFromTag(std::shared_ptr<T>& outlet, platform::View& content, int tag) {
    if (!outlet) outlet = std::dynamic_pointer_cast<T>(content.viewWithTag(tag));
}

}  // namespace

void OrderHallCell::awakeFromNib() {
    auto content = contentView();
    completeFromTag(OrderReceivingBtn, *content, 300);
    completeFromTag(distanceLabel, *content, 201);
    completeFromTag(moneyLabel, *content, 200);
    completeFromTag(bgView, *content, 100);
    completeFromTag(hintLabel, *content, 203);
    completeFromTag(addressLabel, *content, 202);

    // The labels are cast to View so that all three share one element type in the list; a null
    // outlet is skipped.
    for (const auto& rounded : {bgView, std::static_pointer_cast<platform::View>(distanceLabel),
                                std::static_pointer_cast<platform::View>(moneyLabel)}) {
        if (rounded) rounded->layer().setCornerRadius(4);
    }
    if (OrderReceivingBtn) {
        // Titles are set once per control state; setBtnState later replaces only the selected
        // title, for states 3, 4 and 5.
        OrderReceivingBtn->setTitle("接单", ControlStateNormal);
        OrderReceivingBtn->setTitle("派单成功，请联系商家取餐", ControlStateSelected);
        OrderReceivingBtn->setTitle("等待分配", ControlStateDisabled);
        OrderReceivingBtn->setBackgroundImage(platform::Image::named("task_btn_grey.png"), ControlStateDisabled);
        // Keeps the button above every other subview of the content view.
        content->bringSubviewToFront(OrderReceivingBtn);
    }
}

// The state is stored before the switch, so an unstyled value such as 2 still reaches btnCallBack
// while the button keeps its current look.
void OrderHallCell::setBtnState(unsigned long state) {
    btnState_ = state;
    auto& button = *OrderReceivingBtn;
    const char* selectedTitle = nullptr;
    // Grab and waiting return early; the other three known states share the selected and enabled
    // look below and differ only in their selected title.
    switch (state) {
        case HallButtonGrab:
            button.setSelected(false);
            button.setEnabled(true);
            return;
        case HallButtonWaiting:
            button.setSelected(false);
            button.setEnabled(false);
            return;
        case HallButtonDispatched: selectedTitle = "派单成功，请联系商家取餐"; break;
        case HallButtonAddOn: selectedTitle = "商家追单，请确认是否同意"; break;
        case HallButtonDelivering: selectedTitle = "订单配送中"; break;
        default: return;
    }
    button.setSelected(true);
    button.setEnabled(true);
    button.setTitle(std::string(selectedTitle), ControlStateSelected);
}

void OrderHallCell::setValueToInterfaceWithModel(const OrderModel& model) {
    addressLabel->setText(OrderCellText::merchantText(model));
    moneyLabel->setText(OrderCellText::moneyText(model));
    distanceLabel->setText(model.distance);
    // Remarks show the hint label and move the button's top from 92 to 133 points; without remarks
    // the label is hidden and the button goes back to 92.
    if (!model.hint.empty()) {
        hintLabel->setText(model.hint);
        hintLabel->setHidden(false);
        OrderReceivingBtnTop->setConstant(kButtonTopWithRemarks);
    } else {
        hintLabel->setHidden(true);
        OrderReceivingBtnTop->setConstant(kButtonTopPlain);
    }
    // Runs after the plain text is written, because changeLabelFontColor rebuilds the attributed
    // text from moneyLabel's current text.
    if (OrderCellText::colourMoneyLabel()) changeLabelFontColor();
}

void OrderHallCell::changeLabelFontColor() {
    moneyLabel->setAttributedText(OrderCellText::getAttributedString(moneyLabel->text()));
}

void OrderHallCell::btnClick() {
    // Nothing happens when no callback is set.
    if (btnCallBack) btnCallBack(btnState_);
}
