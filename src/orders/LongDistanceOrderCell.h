#pragma once
#include <memory>

#include "platform/ui/TableViewCell.h"

class OrderModel;

// One row of the far-away list, from the nib "LongDistanceOrderCell". View-only.
class LongDistanceOrderCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "LongDistanceOrderCell";
    // The same row without the remarks line; registered with the list, used by no row.
    static constexpr const char* kNoRemarksNibName = "DistanceNoRemarksCell";
    // Registers both nibs (done on first use by the list).
    static void registerNibs();

    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "LongDistanceOrderCell"; }

    void setValueToInterfaceWithModel(const OrderModel& model);
    void changeLabelFontColor();

    // Outlets, bound by the nib.
    std::shared_ptr<platform::Label> distanceLabel;
    std::shared_ptr<platform::Label> moneyLabel;
    std::shared_ptr<platform::Label> hintLabel;
    std::shared_ptr<platform::ImageView> SeparatorLine;
    std::shared_ptr<platform::Label> addressLabel;
    std::shared_ptr<platform::Label> merchantLabel;
};
