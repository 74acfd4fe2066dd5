/*
 * Does Gregorian date arithmetic on ICU. Each method builds a fresh ICU calendar in the zone at
 * the moment asked about, reads or changes fields, and turns ICU's milliseconds back into seconds.
 * No ICU object lives between calls, so a Calendar holds only its zone name. When no calendar can
 * be made, a method gives a fixed answer instead: default components, 0, its input unchanged, or
 * 30 days.
 */
#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

// ICU counts whole milliseconds; floor rounds down, negative times included.
std::unique_ptr<icu::Calendar> makeCalendar(const std::string& zone, double seconds) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), status);
    if (U_FAILURE(status)) return nullptr;
    cal->setTime(std::floor(seconds * 1000.0), status);
    return cal;
}

int field(icu::Calendar& cal, UCalendarDateFields f) {
    UErrorCode status = U_ZERO_ERROR;
    return cal.get(f, status);
}

double timeOf(icu::Calendar& cal) {
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = cal.getTime(status);
    return U_FAILURE(status) ? 0 : ms / 1000.0;
}

}  // namespace

Calendar::Calendar(std::string timeZoneId) : zone_(std::move(timeZoneId)) {
    // With no zone given, the current Device's zone is used while a Process exists, otherwise the
    // host machine's.
    if (zone_.empty()) zone_ = Process::exists() ? Device::current()->timeZone() : Device::hostTimeZone();
}

DateComponents Calendar::components(double seconds) const {
    DateComponents c;
    auto cal = makeCalendar(zone_, seconds);
    if (!cal) return c;
    c.year = field(*cal, UCAL_YEAR);
    // ICU counts years within the era; BC years become astronomical ones, so 1 BC gives 0 and 2 BC
    // gives -1, matching UCAL_EXTENDED_YEAR used below.
    if (field(*cal, UCAL_ERA) == icu::GregorianCalendar::BC) c.year = 1 - c.year;
    c.month = field(*cal, UCAL_MONTH) + 1;
    c.day = field(*cal, UCAL_DATE);
    c.hour = field(*cal, UCAL_HOUR_OF_DAY);
    c.minute = field(*cal, UCAL_MINUTE);
    c.second = field(*cal, UCAL_SECOND);
    c.weekday = field(*cal, UCAL_DAY_OF_WEEK);
    return c;
}

double Calendar::dateFromComponents(const DateComponents& c) const {
    auto cal = makeCalendar(zone_, 0);
    if (!cal) return 0;
    // clear() drops the moment set at creation, so only the given fields count; the weekday is not
    // set.
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, c.year);
    cal->set(UCAL_MONTH, c.month - 1);
    cal->set(UCAL_DATE, c.day);
    cal->set(UCAL_HOUR_OF_DAY, c.hour);
    cal->set(UCAL_MINUTE, c.minute);
    cal->set(UCAL_SECOND, c.second);
    return timeOf(*cal);
}

double Calendar::startOfDay(double seconds) const {
    auto cal = makeCalendar(zone_, seconds);
    if (!cal) return seconds;
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    return timeOf(*cal);
}

double Calendar::addDays(double seconds, int days) const {
    auto cal = makeCalendar(zone_, seconds);
    if (!cal) return seconds;
    UErrorCode status = U_ZERO_ERROR;
    cal->add(UCAL_DATE, days, status);
    // ICU keeps whole milliseconds only, so the part lost to floor is added back: 10.0004 goes in
    // as 10.000 and the result keeps the 0.0004.
    return timeOf(*cal) + (seconds - std::floor(seconds * 1000.0) / 1000.0);
}

double Calendar::addMonths(double seconds, int months) const {
    auto cal = makeCalendar(zone_, seconds);
    if (!cal) return seconds;
    UErrorCode status = U_ZERO_ERROR;
    cal->add(UCAL_MONTH, months, status);  // ICU pins the day to the month's last day
    return timeOf(*cal) + (seconds - std::floor(seconds * 1000.0) / 1000.0);
}

int Calendar::weekday(double seconds) const { return components(seconds).weekday; }

int Calendar::daysInMonth(double seconds) const {
    auto cal = makeCalendar(zone_, seconds);
    // 30 when no calendar can be made.
    if (!cal) return 30;
    UErrorCode status = U_ZERO_ERROR;
    return cal->getActualMaximum(UCAL_DATE, status);
}

bool Calendar::isSameDay(double a, double b) const {
    auto ca = components(a), cb = components(b);
    return ca.year == cb.year && ca.month == cb.month && ca.day == cb.day;
}

double Calendar::secondsFromUtc(double seconds) const {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone_)));
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, summer = 0;
    // local is false, so the moment is read as UTC; raw plus summer offset gives, for
    // Asia/Shanghai, 28800 seconds.
    zone->getOffset(std::floor(seconds) * 1000.0, false, raw, summer, status);
    return U_FAILURE(status) ? 0 : (raw + summer) / 1000.0;
}

double now() { return Process::current().runLoop().now(); }

}  // namespace platform
