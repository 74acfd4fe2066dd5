#pragma once
#include "platform/ui/TableViewCell.h"

// One row of the order history, from the nib "OrderCell". The history fills its labels and
// wires its buttons, all found by tag.
class OrderCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "OrderCell";
    static constexpr int kNumberAndTimeTag = 100;  // "订单编号:%@                %@"
    static constexpr int kMerchantTag = 101;
    static constexpr int kPriceTag = 102;           // "%.2f元"
    static constexpr int kCallTag = 103;            // dials the merchant
    static constexpr int kPhoneListTag = 104;       // opens the customers' numbers
    static constexpr double kHeight = 100;

    // Registers the nib (done on first use by the history).
    static void registerNib();

    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "OrderCell"; }
};
