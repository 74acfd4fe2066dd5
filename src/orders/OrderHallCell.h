#pragma once
#include <functional>
#include <memory>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class LayoutConstraint;
}  // namespace platform

class OrderModel;

// The states of a hall row's one button.
enum HallButtonState : unsigned long {
    HallButtonGrab = 0,        // "接单": starts the grab flow
    HallButtonWaiting = 1,     // "等待分配", disabled
    HallButtonDispatched = 3,  // "派单成功，请联系商家取餐": dials the merchant
    HallButtonAddOn = 4,       // "商家追单，请确认是否同意"
    HallButtonDelivering = 5,  // "订单配送中"
};

// One row of the order hall, from the nib "OrderHallCell".
class OrderHallCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "OrderHallCell";
    // Registers the nib (done on first use by the hall).
    static void registerNib();

    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "OrderHallCell"; }

    unsigned long btnState() const { return btnState_; }
    // Stores the state; 0, 1, 3, 4 and 5 set the button's look, any other value only is stored.
    void setBtnState(unsigned long state);
    void setValueToInterfaceWithModel(const OrderModel& model);
    void changeLabelFontColor();
    // The button's action.
    void btnClick();
    void awakeFromNib() override;

    // Run with the stored state when the button is tapped.
    std::function<void(unsigned long)> btnCallBack;

    // Outlets (completed from the tags when the nib leaves one unset).
    std::shared_ptr<platform::LayoutConstraint> remarkLabelHeightConstraints;
    std::shared_ptr<platform::Button> OrderReceivingBtn;  // tag 300
    std::shared_ptr<platform::Label> distanceLabel;       // tag 201
    std::shared_ptr<platform::Label> moneyLabel;          // tag 200
    std::shared_ptr<platform::View> bgView;               // tag 100
    std::shared_ptr<platform::Label> hintLabel;           // tag 203
    std::shared_ptr<platform::Label> addressLabel;        // tag 202
    std::shared_ptr<platform::LayoutConstraint> OrderReceivingBtnTop;

    static constexpr double kButtonTopPlain = 92;
    static constexpr double kButtonTopWithRemarks = 133;

private:
    unsigned long btnState_ = HallButtonGrab;
};
