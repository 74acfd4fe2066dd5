/*
 * Builds the vault's record cell from its nib, switches its look by state, and copies a row
 * model's three texts into its labels.
 */
#include "wallet/recordCell.h"

#include "platform/ui/Nib.h"
#include "wallet/recordCellmodel.h"

namespace {
// One blue serves as row text and as header background.
const platform::Color kBlue = platform::Color::rgb255(29, 114, 254);
}

std::shared_ptr<recordCell> recordCell::viewFromNIB() {
    if (!platform::Nib::exists(kNibName)) registerNib();
    auto objects = platform::Nib::loadNibNamed(kNibName);
    // Null when the nib yields nothing, or when its first object is not a recordCell.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<recordCell>(objects.front());
}

// Every cell from the nib starts out looking like a deposit row.
void recordCell::awakeFromNib() { setState(kDepositRow); }

void recordCell::setState(unsigned long state) {
    state_ = state;
    // The arrow shows only in the order-row state.
    arrowIV->setHidden(state != kOrderRow);
    // States above the header state keep whatever colours the labels already have.
    if (state > kColumnHeader) return;
    const bool header = state == kColumnHeader;
    for (const auto& label : {leftLabel, middleLabel, rightLabel})
        label->setTextColor(header ? platform::Color::white() : kBlue);
    contentView()->setBackgroundColor(header ? kBlue : platform::Color::white());
}

void recordCell::setWkLeftStr(const std::string& text) { leftLabel->setText(text); }

void recordCell::setWkMidStr(const std::string& text) { middleLabel->setText(text); }

void recordCell::setWkRightStr(const std::string& text) { rightLabel->setText(text); }

void recordCell::setValueToCellFromModel(const recordCellmodel& model) {
    setWkLeftStr(model.leftStr);
    setWkMidStr(model.midStr);
    setWkRightStr(model.rightStr);
}
