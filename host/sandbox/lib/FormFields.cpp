/*
 * Reads typed values from decoded form fields in layers. `optional` finds a field, `textOrEmpty`
 * requires it to be present, and `text` also rejects an empty value. `integer` and `number` parse
 * `text`, and `count` adds a default and a sign check. A missing or empty field throws
 * `FieldError` marked missing, and a value that does not parse throws it marked invalid.
 */
#include "host/sandbox/lib/FormFields.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sandbox {

std::optional<std::string> FormFields::optional(const std::string& name) const {
    // When a name repeats in the multimap, `find` returns one of its values.
    auto it = fields_.find(name);
    if (it == fields_.end()) return std::nullopt;
    return it->second;
}

std::string FormFields::textOrEmpty(const std::string& name) const {
    auto value = optional(name);
    if (!value) throw FieldError(name, true);
    return *value;
}

std::string FormFields::text(const std::string& name) const {
    std::string value = textOrEmpty(name);
    if (value.empty()) throw FieldError(name, true);
    return value;
}

std::int64_t FormFields::integer(const std::string& name) const {
    const std::string value = text(name);
    // `errno` is cleared so an out-of-range value shows as `ERANGE`. A trailing byte, as in "12x",
    // is rejected.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(value.c_str(), &end, 10);
    if (errno != 0 || end == value.c_str() || *end != '\0') throw FieldError(name, false);
    return parsed;
}

double FormFields::number(const std::string& name) const {
    const std::string value = text(name);
    char* end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    // Also rejects "inf" and "nan", which `strtod` would otherwise accept.
    if (end == value.c_str() || *end != '\0' || !std::isfinite(parsed)) throw FieldError(name, false);
    return parsed;
}

std::int64_t FormFields::count(const std::string& name, std::int64_t fallback) const {
    // Only a missing field gives `fallback`. A field that is present but empty still throws as
    // missing, and "-1" is rejected.
    if (!optional(name)) return fallback;
    const std::int64_t value = integer(name);
    if (value < 0) throw FieldError(name, false);
    return value;
}

}  // namespace sandbox
