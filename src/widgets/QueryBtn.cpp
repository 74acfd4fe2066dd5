/*
 * Builds a one-line banner from its nib and dresses it in one of several styles, each setting the
 * hint text, the icon, the value label, the arrow and whether it takes taps. viewFromNIBWithStyle
 * loads the banner, whose awakeFromNib adds the tap that calls the click callback, then applies
 * the style and the closed arrow. The icon and arrow helpers only change constraint constants, so
 * their effect shows at the next layout.
 */
#include "widgets/QueryBtn.h"

#include "platform/foundation/Text.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Nib.h"

using platform::Color;
using platform::Image;

std::shared_ptr<QueryBtn> QueryBtn::viewFromNIBWithStyle(unsigned style) {
    if (!platform::Nib::exists(kNibName)) registerNib();
    const auto objects = platform::Nib::loadNibNamed(kNibName);
    // Only a QueryBtn as the nib's first object is accepted; anything else, or an empty nib, gives
    // null.
    auto banner = objects.empty() ? nullptr : std::dynamic_pointer_cast<QueryBtn>(objects.front());
    if (!banner) return nullptr;
    // Style is set before setIsClose, since setIsClose reads style_ to decide whether to change
    // the arrow.
    banner->setStyle(style);
    banner->setIsClose(true);
    banner->setComplaintCount(0);
    return banner;
}

void QueryBtn::awakeFromNib() {
    hintLabel->setTextColor(Color::rgba(51 / 255.0, 51 / 255.0, 51 / 255.0, 1.0));
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    // A tap anywhere on the banner calls btnClick, but only while user interaction is on, which
    // setStyle turns off for the notice, points and deduction styles.
    tap->addTarget(self<QueryBtn>(), &QueryBtn::btnClick);
    addGestureRecognizer(tap);
}

void QueryBtn::btnClick(const std::shared_ptr<platform::GestureRecognizer>&) {
    if (click_) click_();
}

void QueryBtn::setIntegral(std::optional<std::string> integral) {
    integral_ = std::move(integral);
    integralLabel->setText(integral_ ? platform::format("%@", *integral_) : platform::format("%@", nullptr));
    // The value's width follows its text.
    setNeedsLayout();
}

void QueryBtn::setIsClose(bool isClose) {
    isClose_ = isClose;
    // Other styles keep whatever arrow they have; only the complaint style flips between down for
    // closed and up for open.
    if (style_ != QueryBtnStyleComplaintHelp) return;
    arrowIV->setImage(Image::named(isClose ? "complaint_btn_indicator_dn" : "complaint_btn_indicator_up"));
}

void QueryBtn::useSmallIcon() {
    // The icon shrinks to 15 points with 12.5 above and below, 40 points in all.
    locationIVWidth->setConstant(15);
    locationIVHeight->setConstant(15);
    locationIVTop->setConstant(12.5);
    locationBottom->setConstant(12.5);
}

void QueryBtn::hideArrowAndItsSpace() {
    arrowIV->setHidden(true);
    // Zeroing the leading gap and width as well as hiding means the hidden arrow takes no room in
    // the layout.
    arrowIVLeading->setConstant(0);
    arrowIVWidth->setConstant(0);
}

void QueryBtn::setStyle(unsigned style) {
    style_ = style;
    // Each case sets only what it needs; colours, fonts and constraints a case does not touch keep
    // their values, so restyling a banner can carry over earlier settings, and an unknown style
    // stores style_ and changes nothing else.
    switch (style) {
        case QueryBtnStyleFarNotice:
            hintLabel->setText("远距离订单不在接单范围内，无法接单。");
            locationIV->setImage(Image::named("task_ico_prompt.png"));
            leftIVleadConstraint->setConstant(8);
            integralLabel->setHidden(true);
            arrowIV->setHidden(true);
            setUserInteractionEnabled(false);
            break;
        case QueryBtnStyleLookElsewhere:
            hintLabel->setText("您的附近没有订单了吗？看看其它地方！");
            locationIV->setImage(Image::named("task_ico_position"));
            leftIVleadConstraint->setConstant(8);
            integralLabel->setHidden(true);
            setUserInteractionEnabled(true);
            break;
        case QueryBtnStylePoints:
            hintLabel->setText("您的当前积分:");
            locationIV->setImage(Image::named("exchange_ico"));
            leftIVleadConstraint->setConstant(8);
            integralLabel->setHidden(false);
            hideArrowAndItsSpace();
            setUserInteractionEnabled(false);
            break;
        case QueryBtnStyleDeposit:
            hintLabel->setText("当前未结算保证金:");
            hintLabel->setTextColor(Color::white());
            locationIV->setImage(Image::named("coffers_ico"));
            leftIVleadConstraint->setConstant(8);
            useSmallIcon();
            integralLabel->setHidden(false);
            integralLabel->setText("2025(元)");
            integralLabel->setTextColor(Color::white());
            arrowIV->setImage(Image::named("coffers_img_designator"));
            separateLine->setHidden(true);
            setBackgroundColor(Color::clear());
            setUserInteractionEnabled(true);
            break;
        case QueryBtnStyleDepositDeduction:
            hintLabel->setText("当前未结算保证金:");
            hintLabel->setTextColor(Color::rgb255(51, 51, 51));
            locationIV->setImage(Image::named("coffers_ico_deduction"));
            leftIVleadConstraint->setConstant(8);
            useSmallIcon();
            integralLabel->setHidden(false);
            integralLabel->setText("2025(元)");
            integralLabel->setTextColor(Color::rgb255(29, 114, 254));
            integralLabel->setFont(platform::Font::italicSystemFont(13));
            hideArrowAndItsSpace();
            separateLine->setHidden(true);
            setBackgroundColor(Color::clear());
            setUserInteractionEnabled(false);
            break;
        // This is the one style that leaves user interaction as it was.
        case QueryBtnStyleComplaintHelp:
            hintLabel->setText("配送中有问题，客服打不通怎么办?");
            locationIV->setImage(Image::named("task_ico_prompt.png"));
            leftIVleadConstraint->setConstant(8);
            integralLabel->setHidden(true);
            arrowIV->setImage(Image::named("complaint_btn_indicator_dn"));
            arrowIVWidth->setConstant(12.5);
            arrowIVHeight->setConstant(8);
            break;
        default:
            break;
    }
}
