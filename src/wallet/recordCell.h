#pragma once
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class recordCellmodel;

// A three-column row of the vault's record lists, and the lists' column header. Made from the nib
// "recordCell"; its state picks the look: 0 a deposit row, 1 an order row (with the arrow), 2 the
// column header (white on blue); any other state only hides the arrow.
class recordCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "recordCell";
    static constexpr double kHeight = 40;
    enum State : unsigned long { kDepositRow = 0, kOrderRow = 1, kColumnHeader = 2 };

    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "recordCell"; }
    // The first object of the nib "recordCell" (registered on first use).
    static std::shared_ptr<recordCell> viewFromNIB();
    static void registerNib();
    void awakeFromNib() override;

    unsigned long state() const { return state_; }
    void setState(unsigned long state);
    void setWkLeftStr(const std::string& text);
    void setWkMidStr(const std::string& text);
    void setWkRightStr(const std::string& text);
    void setValueToCellFromModel(const recordCellmodel& model);

    // ---- outlets
    std::shared_ptr<platform::Label> leftLabel;
    std::shared_ptr<platform::Label> middleLabel;
    std::shared_ptr<platform::Label> rightLabel;
    std::shared_ptr<platform::ImageView> arrowIV;

private:
    unsigned long state_ = kDepositRow;
};
