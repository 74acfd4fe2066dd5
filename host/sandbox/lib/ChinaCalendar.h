#pragma once
#include <cstdint>

namespace sandbox {

// The platform keeps its books in China Standard Time (UTC+8, no daylight saving), whatever the
// host's zone: a day's income is the income between two Beijing midnights.
class ChinaCalendar {
public:
    static constexpr std::int64_t kOffset = 8 * 3600;
    static constexpr std::int64_t kDay = 86400;

    // Unix seconds of the Beijing midnight that starts the day holding `t`.
    static std::int64_t dayStart(std::int64_t t);
    // Unix seconds of the first Beijing midnight of the month `monthsBack` months before the one
    // holding `t`.
    static std::int64_t monthStart(std::int64_t t, int monthsBack);

private:
    static std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d);
    static void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d);
};

}  // namespace sandbox
