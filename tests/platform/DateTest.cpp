/*
 * Checks the platform's date handling against a virtual clock that each test's TestProcess starts
 * at start, a Monday morning in Shanghai. It covers device defaults, formatting and strict parsing
 * with fixed patterns, calendar arithmetic within a zone, and offsets from UTC including summer
 * time. Results depend on the device zone, which reads as Shanghai unless a test switches it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Device.h"
#include "tests/support/TestProcess.h"

using platform::Calendar;
using platform::DateFormatter;
using platform::Device;

namespace {

class DateTest : public ::testing::Test {
protected:
    testing_support::TestProcess process;
    // 2026-03-02 09:00:00 in Shanghai, a Monday (the virtual clock's start).
    const double start = platform::VirtualClock::kDefaultStart;
};

TEST_F(DateTest, DeviceDefaults) {
    Device d;
    EXPECT_EQ(d.model(), "iPhone");
    EXPECT_EQ(d.systemVersion(), "9.3");
    // The version number keeps only major and minor, so "8.4.1" reads as 8.4.
    EXPECT_DOUBLE_EQ(d.systemVersionNumber(), 9.3);
    EXPECT_EQ(d.screenSize(), (platform::ScreenSize{320, 568}));
    EXPECT_EQ(d.language(), "zh-Hans");
    EXPECT_FALSE(d.timeZone().empty());
    d.setSystemVersion("8.4.1");
    EXPECT_DOUBLE_EQ(d.systemVersionNumber(), 8.4);
}

TEST_F(DateTest, FormatsEveryPatternInTheDeviceZone) {
    // Five hours, 7 minutes and 9.75 seconds after 09:00 is 14:07:09.75. The patterns drop the
    // fraction, and "d" has no leading zero.
    const double t = start + 5 * 3600 + 7 * 60 + 9.75;  // 14:07:09.75
    EXPECT_DOUBLE_EQ(platform::now(), start);
    struct Row {
        const char* pattern;
        const char* expected;
    };
    const Row rows[] = {
        {"yy/MM/dd", "26/03/02"},        {"yy/MM/dd HH:mm", "26/03/02 14:07"},
        {"yyyy-MM-dd", "2026-03-02"},    {"yyyy-MM-dd HH:mm:ss", "2026-03-02 14:07:09"},
        {"yyyyMMddHHmmss", "20260302140709"}, {"yyyy-MM", "2026-03"},
        {"d", "2"},
    };
    // 14:07 in Shanghai (UTC+8) is 06:07 UTC, which New York at UTC−5 shows as 01:07 on the same
    // day.
    for (const auto& r : rows) EXPECT_EQ(DateFormatter(r.pattern).stringFromDate(t), r.expected) << r.pattern;
    // The same moment elsewhere; the device zone is what decides the day.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm", "America/New_York").stringFromDate(t), "2026-03-02 01:07");
    // Once the device zone is UTC, the day moves: two hours before 09:00 in Shanghai is 07:00
    // there, but 23:00 on the previous day in UTC.
    Device::current()->setTimeZone("UTC");
    EXPECT_EQ(DateFormatter::format(start - 3600 * 2, "yyyy-MM-dd HH:mm"), "2026-03-01 23:00");
}

TEST_F(DateTest, ParsesWholeTextsOnly) {
    EXPECT_EQ(DateFormatter::parse("2026-03-02 09:00:00", "yyyy-MM-dd HH:mm:ss"), start);
    // A date-only pattern parses to local midnight, nine hours before start.
    EXPECT_EQ(DateFormatter::parse("2026-03-02", "yyyy-MM-dd"), start - 9 * 3600);
    // Any text that does not match the whole pattern gives no date: empty text, a missing seconds
    // field, month 13, trailing characters or plain words.
    for (const char* bad : {"", "2026-03-02 09:00", "2026-13-02 09:00:00", "2026-03-02 09:00:00x", "abc"})
        EXPECT_FALSE(DateFormatter::parse(bad, "yyyy-MM-dd HH:mm:ss")) << bad;
    // Reformatting: "yyyy-MM-dd HH:mm:ss" text as "yyyyMMddHHmmss".
    auto when = DateFormatter::parse("2016-02-29 23:59:59", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(when);
    EXPECT_EQ(DateFormatter::format(*when, "yyyyMMddHHmmss"), "20160229235959");
}

TEST_F(DateTest, CalendarArithmetic) {
    Calendar cal;
    EXPECT_EQ(cal.timeZone(), "Asia/Shanghai");
    auto c = cal.components(start);
    // Weekdays count from Sunday as 1, so Monday is 2.
    EXPECT_EQ(c, (platform::DateComponents{2026, 3, 2, 9, 0, 0, 2}));  // Monday = 2
    EXPECT_DOUBLE_EQ(cal.startOfDay(start + 0.5), start - 9 * 3600);
    EXPECT_DOUBLE_EQ(cal.addDays(start, -2), start - 2 * 86400);
    EXPECT_EQ(cal.weekday(cal.addDays(start, -1)), 1);  // Sunday
    EXPECT_EQ(cal.daysInMonth(start), 31);
    double jan31 = cal.dateFromComponents({2024, 1, 31, 12, 0, 0});
    // Adding a month to 31 January clamps to the last day of February, which is the 29th in leap
    // year 2024. Going back two months lands in November.
    EXPECT_EQ(cal.components(cal.addMonths(jan31, 1)).day, 29);  // leap February
    EXPECT_EQ(cal.daysInMonth(cal.addMonths(jan31, 1)), 29);
    EXPECT_EQ(cal.components(cal.addMonths(jan31, -2)).month, 11);
    EXPECT_TRUE(cal.isSameDay(start, cal.startOfDay(start)));
    EXPECT_FALSE(cal.isSameDay(start, cal.startOfDay(start) - 1));
    // Across a daylight-saving change a day is 23 hours of wall time.
    Calendar ny("America/New_York");
    double before = ny.dateFromComponents({2026, 3, 7, 12, 0, 0});
    // Noon on 7 March plus one day is noon on 8 March, only 23 hours later, because the clocks go
    // forward that night.
    EXPECT_DOUBLE_EQ(ny.addDays(before, 1) - before, 23 * 3600);
    EXPECT_EQ(ny.components(ny.addDays(before, 1)).hour, 12);
}

TEST_F(DateTest, SecondsFromUtcFollowTheZoneAndItsSummerTime) {
    // New York moves its clocks forward at 2026-03-08 07:00 UTC.
    const double change = 1772953200, july = 1782907200, january = 1768478400;
    struct Case {
        std::string zone;
        double moment;
        double offset;
    };
    // An empty zone name means the device zone, and an unknown zone gives an offset of 0, as UTC
    // does.
    const Case cases[] = {
        {"", start, 8 * 3600},  // the device's zone
        {"Asia/Shanghai", july, 8 * 3600},
        {"America/New_York", january, -5 * 3600},
        {"America/New_York", july, -4 * 3600},
        {"America/New_York", change - 1, -5 * 3600},
        {"America/New_York", change + 0.5, -4 * 3600},
        {"Asia/Kolkata", july, 5.5 * 3600},
        {"UTC", july, 0},
        {"No/Such_Zone", july, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone + " at " + std::to_string(c.moment));
        EXPECT_DOUBLE_EQ(Calendar(c.zone).secondsFromUtc(c.moment), c.offset);
        // The same as the local wall time read back as if it were UTC.
        const char* pattern = "yyyy-MM-dd HH:mm:ss";
        // The formatter drops fractions, so the moment is floored first. For change + 0.5 this
        // keeps the round trip on the whole second just after the change.
        double whole = std::floor(c.moment);
        auto asUtc = DateFormatter(pattern, "UTC").dateFromString(DateFormatter(pattern, c.zone).stringFromDate(whole));
        ASSERT_TRUE(asUtc);
        EXPECT_DOUBLE_EQ(*asUtc - whole, c.offset);
    }
}

}  // namespace
