#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Dates are seconds since 1970 (what the clock gives). A formatter turns them into text with a
// fixed pattern ("yyyy-MM-dd HH:mm:ss", "yy/MM/dd", "d" ...) in a time zone: the current Device's
// unless one is given. Digits are always ASCII (a fixed POSIX locale), whatever the language.
class DateFormatter {
public:
    explicit DateFormatter(std::string pattern, std::string timeZoneId = {});
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    const std::string& pattern() const { return pattern_; }
    const std::string& timeZone() const { return zone_; }

    std::string stringFromDate(double seconds) const;
    // The whole text must match the pattern; nullopt otherwise.
    std::optional<double> dateFromString(std::string_view text) const;

    // One-off helpers in the current Device's zone.
    static std::string format(double seconds, std::string_view pattern);
    static std::optional<double> parse(std::string_view text, std::string_view pattern);

private:
    struct Impl;
    std::string pattern_;
    std::string zone_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
