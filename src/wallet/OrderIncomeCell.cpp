/*
 * Fills one day row from a ValutDayModel: a settled day gets the yes stamp at 64 by 52 and any
 * other day the no stamp at 52 by 48.5. The income, deposit, day and order-count labels take the
 * model's strings with their units.
 */
#include "wallet/OrderIncomeCell.h"

#include "platform/foundation/Text.h"
#include "wallet/ValutDayModel.h"

void OrderIncomeCell::setValueToCell(const ValutDayModel& model) {
    if (model.isSettle) {
        IVWidth->setConstant(64);
        IVHeight->setConstant(52);
        settleIV->setImage(platform::Image::named("coffers_img_yes.png"));
    } else {
        IVWidth->setConstant(52);
        IVHeight->setConstant(48.5);
        settleIV->setImage(platform::Image::named("coffers_img_no.png"));
    }
    incomeLabel->setText(platform::format("%@元", model.inCome));
    bondPriceLabel->setText(platform::format("%@元", model.bondPrice));
    dayAndOrderCountLabel->setText(platform::format("%@ 共%@单", model.day, model.orderNums));
}
