#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// The three texts of a row of the vault's record lists, filled from one record in one of two
// states: 1, a day's order (number, basic income, deposit); 0, a month's deposit (month, amount,
// settlement). Any other state fills nothing.
class recordCellmodel {
public:
    static constexpr unsigned long kMonthDeposit = 0;
    static constexpr unsigned long kDayOrder = 1;

    void setValueToModel(const platform::Json& record, unsigned long state);
    static std::string strFromTimeStamp(std::uint64_t seconds, std::string_view format);

    std::string leftStr;
    std::string midStr;
    std::string rightStr;
};
