/*
 * Turns one day record of the vault list into display strings. The amounts and the order count go
 * through shownText, a day counts as settled only when is_settlement is 1, and day_time seconds
 * become a yy/MM/dd day. description lists the fields one per line.
 */
#include "wallet/ValutDayModel.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"
#include "util/ShownText.h"

namespace {
constexpr const char* kDayFormat = "yy/MM/dd";
}  // namespace

void ValutDayModel::setValueToModel(const platform::Json& record) {
    bondPrice = shownText(platform::lookup(record, "bond_price"));
    orderNums = shownText(platform::lookup(record, "order_nums"));
    inCome = shownText(platform::lookup(record, "server_price"));
    isSettle = platform::integerValue(platform::lookup(record, "is_settlement")) == 1;
    timeStamp = secondsValue(platform::lookup(record, "day_time"));
    day = strFromTimeStamp(timeStamp, kDayFormat);
    if (isSettle) settleTimeStamp = timeStamp;
    // An unsettled day keeps any earlier settleTimeStamp, but settleDay then shows the unsettled
    // text instead of a date.
    settleDay = isSettle ? strFromTimeStamp(settleTimeStamp, kDayFormat) : "未结算";
}

std::uint64_t ValutDayModel::secondsValue(const platform::Json* value) {
    const std::int64_t n = platform::integerValue(value);
    // Missing, zero or negative values become 0 seconds.
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

std::string ValutDayModel::strFromTimeStamp(std::uint64_t seconds, std::string_view format) {
    return platform::DateFormatter::format(static_cast<double>(seconds), format);
}

std::string ValutDayModel::description() const {
    return platform::format("日期——%@\n订单总数——%@\n基本收入——%@\n保证金——%@\n结算日期——%@\n", day, orderNums, inCome,
                            bondPrice, settleDay);
}
