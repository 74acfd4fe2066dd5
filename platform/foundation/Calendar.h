#pragma once
#include <string>

namespace platform {

struct DateComponents {
    int year = 1970;
    int month = 1;    // 1-12
    int day = 1;      // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 5;  // 1 = Sunday ... 7 = Saturday, as the phone counts
    bool operator==(const DateComponents&) const = default;
};

// Gregorian calendar arithmetic in a time zone (the current Device's unless one is given).
// Dates are seconds since 1970; wall-clock fields follow the zone's offsets and changes.
class Calendar {
public:
    explicit Calendar(std::string timeZoneId = {});

    DateComponents components(double seconds) const;
    // The moment of the given wall-clock fields (weekday ignored; out-of-range fields roll over).
    double dateFromComponents(const DateComponents& c) const;

    double startOfDay(double seconds) const;
    double addDays(double seconds, int days) const;
    // Keeps the day of month where it exists, else the month's last day (Jan 31 + 1 -> Feb 28/29).
    double addMonths(double seconds, int months) const;
    int weekday(double seconds) const;  // 1 = Sunday
    int daysInMonth(double seconds) const;
    bool isSameDay(double a, double b) const;
    // Local time minus UTC at that moment, in seconds (summer time included).
    double secondsFromUtc(double seconds) const;

    const std::string& timeZone() const { return zone_; }

private:
    std::string zone_;
};

// Now, from the current Process's run-loop clock.
double now();

}  // namespace platform
