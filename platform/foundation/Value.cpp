#include "platform/foundation/Value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/foundation/Text.h"

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::size_t skipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::int64_t leadingInteger(std::string_view s) {
    std::size_t i = skipBlanks(s, 0);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Accumulate as a negative number so that INT64_MIN itself fits; saturate on overflow.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t acc = 0;
    bool overflow = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        int d = s[i] - '0';
        if (acc < (kMin + d) / 10) {
            overflow = true;
            continue;
        }
        acc = acc * 10 - d;
    }
    if (overflow) return negative ? kMin : std::numeric_limits<std::int64_t>::max();
    if (negative) return acc;
    return acc == kMin ? std::numeric_limits<std::int64_t>::max() : -acc;
}

// Length of the decimal number at the start of `s` (sign, digits, fraction, exponent); 0 if none.
std::size_t leadingNumberLength(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

double leadingDouble(std::string_view s) {
    s.remove_prefix(skipBlanks(s, 0));
    std::size_t n = leadingNumberLength(s);
    if (n == 0) return 0;
    // strtod is locale-dependent, from_chars is not; it does not take a leading '+'.
    std::string_view number = s.substr(0, n);
    bool negative = false;
    if (number.front() == '+' || number.front() == '-') {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on range errors: pick the limit it went past.
        bool tiny = number.find_first_of("123456789") == std::string_view::npos ||
                    number.find("e-") != std::string_view::npos || number.find("E-") != std::string_view::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

std::int64_t saturate(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

std::string indentText(int level) { return std::string(static_cast<std::size_t>(level) * 4, ' '); }

// Texts inside collections are quoted when they hold anything beyond plain word characters, as the
// phone's description does.
std::string quotedIfNeeded(const std::string& s) {
    bool plain = !s.empty();
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == ':' || c == '/' || c >= 0x80)) plain = false;
    if (plain) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') { out += "\\n"; continue; }
        out += c;
    }
    return out + "\"";
}

// The description of a collection, written into a budget: once it is spent, the walk stops.
class Describer {
public:
    std::string take() && {
        if (full_) return cutText(out_, kMaxDescriptionLength);
        return std::move(out_);
    }

    void describe(const Json& v, int level) {
        if (full_) return;
        if ((v.is_array() || v.is_object()) && level >= kMaxJsonDepth) {
            put(v.is_array() ? "(...)" : "{...}");
        } else if (v.is_array()) {
            put("(\n");
            for (std::size_t i = 0; i < v.size() && !full_; ++i) {
                put(indentText(level + 1));
                describe(v[i], level + 1);
                put(i + 1 < v.size() ? ",\n" : "\n");
            }
            put(indentText(level) + ")");
        } else if (v.is_object()) {
            put("{\n");
            for (auto it = v.begin(); it != v.end() && !full_; ++it) {
                put(indentText(level + 1) + quotedIfNeeded(it.key()) + " = ");
                describe(it.value(), level + 1);
                put(";\n");
            }
            put(indentText(level) + "}");
        } else if (v.is_string()) {
            put(quotedIfNeeded(v.get_ref<const std::string&>()));
        } else {
            put(description(&v));
        }
    }

private:
    void put(const std::string& text) {
        if (full_) return;
        out_ += text;
        full_ = out_.size() > kMaxDescriptionLength;
    }

    std::string out_;
    bool full_ = false;
};

// Whether the arrays and objects of `text` nest at most `maxDepth` deep, read from its brackets
// outside texts before anything is built. Where the text is JSON, its texts and brackets are the
// parser's; where it is not, the parser refuses it anyway.
bool nestsAtMost(std::string_view text, int maxDepth) {
    int open = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char c = *at++;
        if (c == '"') {
            // On to the quote that ends the text: one after an odd run of backslashes is escaped.
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)));
                if (!quote) return true;
                const char* before = quote;
                while (before > at && before[-1] == '\\') --before;
                at = quote + 1;
                if ((quote - before) % 2 == 0) break;
            }
        } else if (c == '[' || c == '{') {
            if (open >= maxDepth) return false;
            ++open;
        } else if ((c == ']' || c == '}') && open > 0) {
            --open;
        }
    }
    return true;
}

}  // namespace

bool nestsAtMost(const Json& value, int levels, const std::function<bool(const Json&)>& accept) {
    std::vector<std::pair<const Json*, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        auto [v, level] = pending.back();
        pending.pop_back();
        if (accept && !accept(*v)) return false;
        if (!v->is_structured()) continue;
        if (level > levels) return false;
        for (const auto& item : *v) pending.emplace_back(&item, level + 1);
    }
    return true;
}

std::optional<Json> parseJson(std::string_view text, int maxDepth) {
    // A text nested too deep is refused before it is parsed, so it never becomes a deep tree, and
    // the parse itself runs without a check on every value it reads.
    if (!nestsAtMost(text, maxDepth)) return std::nullopt;
    // The parser takes a NUL byte for the end of the text and passes over whatever follows it; JSON
    // holds none anywhere, not even inside a text.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

const Json* lookup(const Json* object, std::string_view key) {
    if (!object || !object->is_object()) return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

const Json* lookup(const Json& object, std::string_view key) { return lookup(&object, key); }

const Json* lookupIndex(const Json* array, std::size_t index) {
    if (!array || !array->is_array() || index >= array->size()) return nullptr;
    return &(*array)[index];
}

const Json* lookupPath(const Json* value, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) value = lookup(value, key);
    return value;
}

bool isAbsent(const Json* v) { return v == nullptr; }
bool isNull(const Json* v) { return v && v->is_null(); }
bool isAbsentOrNull(const Json* v) { return !v || v->is_null(); }
bool isText(const Json* v) { return v && v->is_string(); }
bool isNumber(const Json* v) { return v && v->is_number(); }
bool isObject(const Json* v) { return v && v->is_object(); }
bool isArray(const Json* v) { return v && v->is_array(); }

std::int64_t integerValue(const Json* v) {
    if (!v) return 0;
    switch (v->type()) {
        case Json::value_t::number_integer: return v->get<std::int64_t>();
        case Json::value_t::number_unsigned: {
            auto u = v->get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(u);
        }
        case Json::value_t::number_float: return saturate(v->get<double>());
        case Json::value_t::boolean: return v->get<bool>() ? 1 : 0;
        case Json::value_t::string: return leadingInteger(v->get_ref<const std::string&>());
        default: return 0;
    }
}

int intValue(const Json* v) {
    if (v && v->is_string()) {
        // The phone's text intValue saturates at 32 bits rather than wrapping.
        auto n = leadingInteger(v->get_ref<const std::string&>());
        if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(n);
    }
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(integerValue(v))));
}

double doubleValue(const Json* v) {
    if (!v) return 0;
    switch (v->type()) {
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return v->get<double>();
        case Json::value_t::boolean: return v->get<bool>() ? 1 : 0;
        case Json::value_t::string: return leadingDouble(v->get_ref<const std::string&>());
        default: return 0;
    }
}

float floatValue(const Json* v) { return static_cast<float>(doubleValue(v)); }

bool boolValue(const Json* v) {
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (!v->is_string()) return false;
    const auto& s = v->get_ref<const std::string&>();
    std::size_t i = skipBlanks(s, 0);
    if (i < s.size() && (s[i] == 'Y' || s[i] == 'y' || s[i] == 'T' || s[i] == 't')) return true;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    return i < s.size() && s[i] >= '1' && s[i] <= '9';
}

std::string numberText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    // The shortest of %.15g .. %.17g that reads back the same value.
    char buf[40];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        double back = 0;
        std::from_chars(buf, buf + std::strlen(buf), back);
        if (back == d) break;
    }
    return buf;
}

std::string description(const Json* v) {
    if (!v) return "(null)";
    switch (v->type()) {
        case Json::value_t::null: return "<null>";
        case Json::value_t::string: return v->get<std::string>();
        case Json::value_t::boolean: return v->get<bool>() ? "1" : "0";
        case Json::value_t::number_integer: return std::to_string(v->get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(v->get<std::uint64_t>());
        case Json::value_t::number_float: return numberText(v->get<double>());
        case Json::value_t::binary: {
            std::string out = "<";
            char hex[3];
            const auto& bytes = v->get_binary();
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (i && i % 4 == 0) out += ' ';
                std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
                out += hex;
            }
            return out + ">";
        }
        default: {
            Describer describer;
            describer.describe(*v, 0);
            return std::move(describer).take();
        }
    }
}

std::string stringValue(const Json* v) { return v && v->is_string() ? v->get<std::string>() : std::string(); }

}  // namespace platform
