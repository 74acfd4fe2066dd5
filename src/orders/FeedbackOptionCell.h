#pragma once
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

// A tick row of the complaint screen, from the nib "FeedbackOptionCell": the option's title and a
// tick picture. A new cell starts unticked; the tick lives in the cell alone.
class FeedbackOptionCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "FeedbackOptionCell";
    static void registerNib();

    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "FeedbackOptionCell"; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    bool wkSelected() const { return wkSelected_; }
    // The tick picture follows: "complaint_btn_yes" ticked, "complaint_btn_no" not.
    void setWkSelected(bool selected);

    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::ImageView> iconIV;

private:
    std::string title_;
    bool wkSelected_ = false;
};
