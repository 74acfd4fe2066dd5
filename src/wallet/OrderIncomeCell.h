#pragma once
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableViewCell.h"

class ValutDayModel;

// A day of the vault's day list: the day and its order count, the income and the deposit, and a
// stamp that tells whether the day is settled. Made from the nib "OrderIncomeCell".
class OrderIncomeCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "OrderIncomeCell";
    static constexpr double kHeight = 110;

    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "OrderIncomeCell"; }
    // Registers the nib (done by the vault before it registers the cell).
    static void registerNib();

    void setValueToCell(const ValutDayModel& model);

    // ---- outlets
    std::shared_ptr<platform::ImageView> settleIV;
    std::shared_ptr<platform::LayoutConstraint> IVWidth;
    std::shared_ptr<platform::LayoutConstraint> IVHeight;
    std::shared_ptr<platform::Label> incomeLabel;
    std::shared_ptr<platform::Label> bondPriceLabel;
    std::shared_ptr<platform::Label> dayAndOrderCountLabel;
};
