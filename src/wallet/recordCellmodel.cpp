/*
 * Fills a record row's three texts from one JSON record, with the state picking which keys are
 * read and how they are formatted. Times go through ValutDayModel's formatter, which uses the
 * device's time zone.
 */
#include "wallet/recordCellmodel.h"

#include "platform/foundation/Text.h"
#include "util/ShownText.h"
#include "wallet/ValutDayModel.h"

void recordCellmodel::setValueToModel(const platform::Json& record, unsigned long state) {
    const auto value = [&record](const char* key) { return platform::lookup(record, key); };
    if (state == kDayOrder) {
        // The order number is shown as a plain integer.
        leftStr = platform::format("%ld", platform::integerValue(value("order_id")));
        midStr = shownText(value("server_price"));
        rightStr = shownText(value("bond_price"));
    } else if (state == kMonthDeposit) {
        // The month is read from the key "mouth" and shown as "yy/MM".
        leftStr = strFromTimeStamp(ValutDayModel::secondsValue(value("mouth")), "yy/MM");
        // Amounts in double precision: single precision loses the cents above 131,072 yuan.
        midStr = platform::format("+%.2f(元)", platform::doubleValue(value("bond_price")));
        // A settlement flag of 0 shows the fixed unsettled text; any other value shows the
        // settlement date as "yy/MM/dd".
        rightStr = platform::integerValue(value("is_settlement")) == 0
                       ? std::string("未结算")
                       : strFromTimeStamp(ValutDayModel::secondsValue(value("settlement_time")), "yy/MM/dd");
    }
}

std::string recordCellmodel::strFromTimeStamp(std::uint64_t seconds, std::string_view format) {
    return ValutDayModel::strFromTimeStamp(seconds, format);
}
