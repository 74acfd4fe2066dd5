#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class GestureRecognizer;
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

// The looks a banner can take, chosen once when it is made.
enum QueryBtnStyle : unsigned {
    QueryBtnStyleFarNotice = 0,         // far-away orders cannot be taken
    QueryBtnStyleLookElsewhere = 1,     // link from the hall to the far-away orders
    QueryBtnStylePoints = 2,            // the courier's points
    QueryBtnStyleDeposit = 3,           // unsettled deposit, tap for its records
    QueryBtnStyleDepositDeduction = 4,  // unsettled deposit on the settlement records
    QueryBtnStyleComplaintHelp = 5,     // help line that folds a panel out and in
};

// A one-line banner: an icon, a hint, an optional value and an optional arrow, with a tap callback.
// Made from the nib "QueryBtn"; the style picks which of those show and how.
class QueryBtn : public platform::View {
public:
    static constexpr const char* kNibName = "QueryBtn";

    // A new banner from the nib, with the style's look, folded (isClose) and no complaints counted.
    static std::shared_ptr<QueryBtn> viewFromNIBWithStyle(unsigned style);
    // Registers the nib "QueryBtn" (done by viewFromNIBWithStyle on first use).
    static void registerNib();

    std::string className() const override { return "QueryBtn"; }
    void awakeFromNib() override;

    unsigned style() const { return style_; }
    // Applies the style's look on top of what the banner shows; a value above 5 is only stored.
    void setStyle(unsigned style);
    bool isClose() const { return isClose_; }
    // In the complaint-help style the arrow points down when folded and up when unfolded.
    void setIsClose(bool isClose);
    const std::function<void()>& click() const { return click_; }
    void setClick(std::function<void()> click) { click_ = std::move(click); }
    const std::optional<std::string>& integral() const { return integral_; }
    // Shown as "%@" shows it: the text itself, "(null)" for none.
    void setIntegral(std::optional<std::string> integral);
    unsigned complaintCount() const { return complaintCount_; }
    void setComplaintCount(unsigned count) { complaintCount_ = count; }

    // The tap on the whole banner.
    void btnClick(const std::shared_ptr<platform::GestureRecognizer>& sender);

    // Outlets, bound by the nib.
    std::shared_ptr<platform::Label> hintLabel;
    std::shared_ptr<platform::Label> integralLabel;
    std::shared_ptr<platform::ImageView> locationIV;
    std::shared_ptr<platform::ImageView> arrowIV;
    std::shared_ptr<platform::ImageView> separateLine;
    std::shared_ptr<platform::LayoutConstraint> leftIVleadConstraint;
    std::shared_ptr<platform::LayoutConstraint> locationIVTop;
    std::shared_ptr<platform::LayoutConstraint> locationBottom;
    std::shared_ptr<platform::LayoutConstraint> locationIVWidth;
    std::shared_ptr<platform::LayoutConstraint> locationIVHeight;
    std::shared_ptr<platform::LayoutConstraint> arrowIVLeading;
    std::shared_ptr<platform::LayoutConstraint> arrowIVWidth;
    std::shared_ptr<platform::LayoutConstraint> arrowIVHeight;

private:
    // The 15-point icon of the deposit lines, 12.5 points from the top and bottom.
    void useSmallIcon();
    void hideArrowAndItsSpace();

    unsigned style_ = 0;
    bool isClose_ = false;
    std::function<void()> click_;
    std::optional<std::string> integral_;
    unsigned complaintCount_ = 0;
};
