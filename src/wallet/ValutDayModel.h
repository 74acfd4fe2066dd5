#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// One day of the vault's day list: the day's income, deposit and order count, and whether the day
// is settled.
class ValutDayModel {
public:
    void setValueToModel(const platform::Json& record);
    // The moment `seconds` after 1970-01-01 00:00 UTC, in the device's time zone.
    static std::string strFromTimeStamp(std::uint64_t seconds, std::string_view format);
    // A record's time as seconds since 1970 (its integer value); none before 1970 reads as 0.
    static std::uint64_t secondsValue(const platform::Json* value);
    std::uint64_t getTimeStamp() const { return timeStamp; }
    std::uint64_t getSettleTimeStamp() const { return settleTimeStamp; }
    // Five lines: the day, the order count, the income, the deposit and the settlement day.
    std::string description() const;

    std::string bondPrice;
    std::string orderNums;
    std::string inCome;
    bool isSettle = false;
    std::uint64_t timeStamp = 0;
    std::string day;
    std::uint64_t settleTimeStamp = 0;
    std::string settleDay;
};
