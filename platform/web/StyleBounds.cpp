#include "platform/web/StyleBounds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/web/HtmlText.h"

namespace platform::web {
namespace {

// Pixels per unit, as the layout converts them; relative units at the largest font.
struct Unit {
    std::string_view name;
    double pixels;
};
constexpr std::array<Unit, 13> kUnits = {{{"px", 1},
                                          {"pt", 96.0 / 72},
                                          {"pc", 16},
                                          {"in", 96},
                                          {"cm", 96 / 2.54},
                                          {"mm", 96 / 25.4},
                                          {"em", kMaxFontSize},
                                          {"rem", kMaxFontSize},
                                          {"ex", kMaxFontSize},
                                          {"ch", kMaxFontSize},
                                          {"vw", 3.2},
                                          {"vh", 5.68},
                                          {"", 1}}};

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

bool isRepeated(std::string_view property) {
    for (std::string_view kind : {"margin", "padding", "border", "font", "text-decoration"})
        if (property.substr(0, kind.size()) == kind) return true;
    return false;
}

// The bound of `number` in `unit` for `property`; none for units that are not lengths.
std::optional<double> boundFor(std::string_view property, const std::string& unit) {
    bool font = property == "font-size" || property == "font";
    if (unit == "%") return font ? kMaxFontSize / 16 * 100 : kMaxPercent;
    for (const auto& u : kUnits)
        if (u.name == unit) {
            // A bare number is a multiple of the font in a line height, pixels elsewhere.
            double pixels = unit.empty() && property == "line-height" ? kMaxFontSize : u.pixels;
            return (font ? kMaxFontSize : kMaxBoxLength) / pixels;
        }
    return std::nullopt;
}

std::string formatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Reads a number at `at` (sign, digits, fraction, exponent), its unit, and appends it bounded.
std::size_t boundNumber(std::string_view css, std::size_t at, std::string_view property, std::string& out) {
    std::size_t i = at;
    if (css[i] == '+' || css[i] == '-') ++i;
    while (i < css.size() && std::isdigit(static_cast<unsigned char>(css[i]))) ++i;
    if (i + 1 < css.size() && css[i] == '.' && std::isdigit(static_cast<unsigned char>(css[i + 1]))) {
        ++i;
        while (i < css.size() && std::isdigit(static_cast<unsigned char>(css[i]))) ++i;
    }
    if (i + 1 < css.size() && (css[i] == 'e' || css[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < css.size() && (css[e] == '+' || css[e] == '-')) ++e;
        if (e < css.size() && std::isdigit(static_cast<unsigned char>(css[e]))) {
            i = e;
            while (i < css.size() && std::isdigit(static_cast<unsigned char>(css[i]))) ++i;
        }
    }
    std::size_t unitStart = i;
    if (i < css.size() && css[i] == '%') ++i;
    else
        while (i < css.size() && std::isalpha(static_cast<unsigned char>(css[i]))) ++i;
    std::string_view number = css.substr(at, unitStart - at);
    std::string unit = asciiLower(css.substr(unitStart, i - unitStart));
    auto bound = boundFor(property, unit);
    double value = std::strtod(std::string(number).c_str(), nullptr);
    if (bound && !(std::fabs(value) <= *bound)) {
        value = std::isnan(value) ? 0 : std::clamp(value, -*bound, *bound);
        out += formatNumber(value);
    } else {
        out += number;
    }
    out += css.substr(unitStart, i - unitStart);
    return i;
}

bool startsNumber(std::string_view css, std::size_t i) {
    auto digit = [&](std::size_t k) { return k < css.size() && std::isdigit(static_cast<unsigned char>(css[k])); };
    if (digit(i)) return true;
    if (css[i] == '.') return digit(i + 1);
    if (css[i] == '+' || css[i] == '-')
        return digit(i + 1) || (i + 1 < css.size() && css[i + 1] == '.' && digit(i + 2));
    return false;
}

// An attribute that the layout reads as a length (width="…", cellpadding="…"), bounded as a width.
std::string boundedLengthAttribute(std::string_view value) {
    std::size_t start = 0;
    while (start < value.size() && std::isspace(static_cast<unsigned char>(value[start]))) ++start;
    if (start >= value.size() || !startsNumber(value, start)) return std::string(value);
    std::string out(value.substr(0, start));
    std::size_t end = boundNumber(value, start, "width", out);
    out += value.substr(end);
    return out;
}

}  // namespace

// Numbers are bounded only in a declaration's value, outside functions (colours, addresses) and
// strings, and only where they start a token: not inside a name ("h1"), a colour ("#100000") or a
// selector before its block.
std::string boundedStyle(std::string_view css, bool sheet) {
    std::string out;
    out.reserve(css.size());
    std::string property;
    bool readingName = true;  // at the start of a declaration, or of a selector
    bool inValue = false;
    int parens = 0;
    std::size_t declarationAt = 0, valueAt = 0;  // where they start in `out`
    // Leaves the declaration out when it is past its bound; true when it did.
    auto endDeclaration = [&] {
        if (!inValue || out.size() - valueAt <= kMaxRepeatedValueBytes || !isRepeated(property)) return false;
        out.resize(declarationAt);
        return true;
    };
    for (std::size_t i = 0; i < css.size();) {
        char c = css[i];
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            std::size_t end = css.find("*/", i + 2);
            end = end == std::string_view::npos ? css.size() : end + 2;
            out += css.substr(i, end - i);
            i = end;
            continue;
        }
        if (c == '"' || c == '\'') {
            std::size_t end = i + 1;
            while (end < css.size() && css[end] != c && css[end] != '\n') end += css[end] == '\\' ? 2 : 1;
            end = std::min(css.size(), end + 1);
            out += css.substr(i, end - i);
            i = end;
            continue;
        }
        if (c == ';' || (sheet && (c == '{' || c == '}'))) {
            // A brace that opens ends a selector; the semicolon of a declaration left out goes with it.
            const bool leftOut = c != '{' && endDeclaration();
            property.clear();
            readingName = true;
            inValue = false;
            parens = 0;
            if (!leftOut || c != ';') out += c;
            ++i;
            declarationAt = out.size();
            continue;
        } else if (c == '(') {
            ++parens;
        } else if (c == ')') {
            parens = std::max(0, parens - 1);
        } else if (c == ':' && readingName && !property.empty()) {
            readingName = false;
            inValue = true;
            valueAt = out.size() + 1;
        } else if (readingName && isNameChar(c)) {
            property += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (inValue && parens == 0 && startsNumber(css, i) && (i == 0 || !isNameChar(css[i - 1]))) {
            i = boundNumber(css, i, property, out);
            continue;
        } else if (inValue && (isNameChar(c) || c == '#')) {
            // A name or a colour runs to its end, digits included.
            std::size_t end = i + 1;
            while (end < css.size() && isNameChar(css[end])) ++end;
            out += css.substr(i, end - i);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    endDeclaration();
    return out;
}

std::string boundedAttribute(std::string_view name, std::string_view value) {
    static constexpr std::array<std::string_view, 7> kLengthAttributes = {
        "width", "height", "border", "cellpadding", "cellspacing", "hspace", "vspace"};
    if (name == "style") return boundedStyle(value, false);
    if (std::find(kLengthAttributes.begin(), kLengthAttributes.end(), name) != kLengthAttributes.end())
        return boundedLengthAttribute(value);
    return std::string(value);
}

}  // namespace platform::web
