/*
 * Converts Unix seconds to Beijing day and month starts. Times are shifted by +8 h, reduced to a
 * day count with floor division, and turned to and from a year/month/day date by the two private
 * conversions. Those count days from 1970-01-01. Example: dayStart(0), which is 08:00 in Beijing,
 * gives -28800.
 */
#include "host/sandbox/lib/ChinaCalendar.h"

namespace sandbox {
namespace {
// Rounds toward minus infinity, unlike `/`: floorDiv(-1, 86400) is -1 where -1/86400 is 0, which
// keeps instants before 1970 in the right day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
}  // namespace

std::int64_t ChinaCalendar::dayStart(std::int64_t t) {
    return floorDiv(t + kOffset, kDay) * kDay - kOffset;
}

std::int64_t ChinaCalendar::monthStart(std::int64_t t, int monthsBack) {
    std::int64_t y;
    unsigned m, d;
    civilFromDays(floorDiv(t + kOffset, kDay), y, m, d);
    // Counting months from year 0 lets a subtraction cross year boundaries. Example: t = 0 is
    // 1970-01, so with monthsBack 1 the count is 23639, which gives year 1969 and month 12. The
    // result is -31 days × 86400 - 28800.
    std::int64_t months = y * 12 + (m - 1) - monthsBack;
    const std::int64_t year = floorDiv(months, 12);
    const unsigned month = static_cast<unsigned>(months - year * 12) + 1;
    return daysFromCivil(year, month, 1) * kDay - kOffset;
}

// Howard Hinnant's proleptic Gregorian day counts.
std::int64_t ChinaCalendar::daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. 146097 is the number of days in
    // 400 years, and 719468 moves the origin from 0000-03-01 to 1970-01-01, so daysFromCivil(1970,
    // 1, 1) is 0.
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void ChinaCalendar::civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    // The inverse of daysFromCivil: day 0 gives 1970-01-01.
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

}  // namespace sandbox
