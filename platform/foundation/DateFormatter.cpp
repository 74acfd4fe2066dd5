/*
 * Converts between seconds since 1970 and text through one ICU SimpleDateFormat built per
 * formatter from the pattern, a fixed POSIX locale and a time zone fixed at construction. The zone
 * is the given id, else the current Device's when a Process exists, else the host's. When ICU
 * rejects the pattern the format stays null, and every later call returns empty text or nullopt.
 * The static helpers build a throwaway formatter in the default zone for each call.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>

#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"

namespace platform {

struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

namespace {

// With no Process running there is no Device to ask, so the host zone is used instead.
std::string zoneOrDevice(std::string zone) {
    if (!zone.empty()) return zone;
    return Process::exists() ? Device::current()->timeZone() : Device::hostTimeZone();
}

}  // namespace

DateFormatter::DateFormatter(std::string pattern, std::string timeZoneId)
    : pattern_(std::move(pattern)), zone_(zoneOrDevice(std::move(timeZoneId))), impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    // A POSIX locale keeps digits and field texts fixed whatever the device language.
    impl_->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_),
                                                            icu::Locale("en_US_POSIX"), status);
    // Dropping the half-built format is what later calls test to return empty results.
    if (U_FAILURE(status)) {
        impl_->format.reset();
        return;
    }
    // adoptTimeZone takes ownership of the zone ICU creates.
    impl_->format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone_)));
    // Non-lenient parsing fails on out-of-range fields such as month 13 instead of rolling them
    // into the next year.
    impl_->format->setLenient(false);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::stringFromDate(double seconds) const {
    // impl_ is null in a moved-from formatter; NaN and infinities also give empty text.
    if (!impl_ || !impl_->format || !std::isfinite(seconds)) return {};
    icu::UnicodeString text;
    // ICU counts milliseconds; flooring keeps 09:59:59.9 in its own second.
    impl_->format->format(std::floor(seconds * 1000.0), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<double> DateFormatter::dateFromString(std::string_view text) const {
    if (!impl_ || !impl_->format) return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    UDate date = impl_->format->parse(input, position);
    // A partial match fails: "2026-03-02x" against "yyyy-MM-dd" stops at index 10 of 11, so the
    // result is nullopt.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return date / 1000.0;
}

std::string DateFormatter::format(double seconds, std::string_view pattern) {
    // Each call builds and discards an ICU formatter, so loops should keep their own
    // DateFormatter.
    return DateFormatter(std::string(pattern)).stringFromDate(seconds);
}

std::optional<double> DateFormatter::parse(std::string_view text, std::string_view pattern) {
    return DateFormatter(std::string(pattern)).dateFromString(text);
}

}  // namespace platform
