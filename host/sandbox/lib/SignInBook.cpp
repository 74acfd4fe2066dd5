/*
 * Keeps each courier's signed-in days as a set of Beijing midnights in Unix seconds. A courier met
 * for the first time is given two days by daysOf() before anything else reads or changes the set.
 * signIn() adds today's midnight, and record() formats the whole set for the screen.
 */
#include "host/sandbox/lib/SignInBook.h"

#include <cmath>

#include "host/sandbox/lib/ChinaCalendar.h"
#include "platform/foundation/DateFormatter.h"

namespace sandbox {

namespace {

constexpr const char* kChinaZone = "Asia/Shanghai";

}  // namespace

std::set<std::int64_t>& SignInBook::daysOf(std::int64_t courier, double now) {
    auto found = days_.find(courier);
    if (found != days_.end()) return found->second;
    const auto t = static_cast<std::int64_t>(std::floor(now));
    const std::int64_t today = ChinaCalendar::dayStart(t);
    std::int64_t month = ChinaCalendar::monthStart(t, 0);
    // On the 12th itself the 12th equals today, so the test holds and the month before is used;
    // the seeded days are then both already past.
    if (month + 11 * ChinaCalendar::kDay >= today) month = ChinaCalendar::monthStart(t, 1);
    return days_[courier] = {month + 4 * ChinaCalendar::kDay, month + 11 * ChinaCalendar::kDay};
}

bool SignInBook::signIn(std::int64_t courier, double now) {
    // insert's second member is false when the day is already in the set, so a second sign-in on
    // the same Beijing day returns false and changes nothing.
    return daysOf(courier, now).insert(ChinaCalendar::dayStart(static_cast<std::int64_t>(std::floor(now)))).second;
}

Json SignInBook::record(std::int64_t courier, double now) {
    const auto& days = daysOf(courier, now);
    const platform::DateFormatter format("yyyy-MM-dd", kChinaZone);
    std::string dates;
    // A std::set iterates in ascending order, so the dates come out oldest first.
    for (std::int64_t day : days) {
        if (!dates.empty()) dates += ",";
        dates += format.stringFromDate(static_cast<double>(day));
    }
    return {{"sign_date", dates},
            {"login_data", static_cast<std::int64_t>(std::floor(now))},
            {"sign_count", std::to_string(days.size())}};
}

}  // namespace sandbox
