/*
 * Builds the coupon row and finds its selection mark. The registered builder creates a 320×60 cell
 * with the mark placed at the right. awakeFromNib then looks the mark up again by its tag and
 * stores it in selectImg.
 */
#include "wallet/CouponCell.h"

#include "platform/ui/Nib.h"

// The cast yields null if the view with that tag is not an image view.
void CouponCell::awakeFromNib() { selectImg = std::dynamic_pointer_cast<platform::ImageView>(viewWithTag(kSelectTag)); }

void CouponCell::registerNib() {
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto cell = std::make_shared<CouponCell>(platform::TableViewCellStyle::Default, kNibName);
        cell->setFrame({0, 0, 320, 60});
        auto mark = std::make_shared<platform::ImageView>(platform::Image::named("complaint_btn_no"));
        // It is centred vertically: 20 + 20/2 = 30, half of the row's 60.
        mark->setFrame({285, 20, 20, 20});
        mark->setTag(kSelectTag);
        cell->contentView()->addSubview(mark);
        return {cell};
    });
}
