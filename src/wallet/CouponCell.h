#pragma once
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

// A coupon row with a selection mark, from the nib "CouponCell". No screen lists coupons yet.
class CouponCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "CouponCell";
    static constexpr int kSelectTag = 105;

    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "CouponCell"; }
    static void registerNib();
    void awakeFromNib() override;

    std::shared_ptr<platform::ImageView> selectImg;
};
