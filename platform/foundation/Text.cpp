/*
 * UTF-8 text helpers whose indexes and lengths count UTF-16 code units, so a character past U+FFFF
 * counts as two, plus a printf-style formatter over typed arguments. Every reader goes through
 * decodeUtf8, which turns each malformed byte into one U+FFFD, so all helpers agree on where
 * characters start and how wide they are. The range helpers turn unit positions into byte offsets
 * by walking from the start: substrings narrow to the whole characters inside the range, while
 * replaceRange widens to cover any character the range touches. formatArgs parses each directive
 * itself, hands numbers to snprintf and pads text by its own measure.
 */
#include "platform/foundation/Text.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i` and advances; a malformed sequence is one U+FFFD of one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Lead bytes C2–DF, E0–EF and F0–F4 start sequences with 1, 2 and 3 continuation bytes; C0,
    // C1, F5 and up and stray continuation bytes get -1. A sequence whose last byte would fall
    // past the end is malformed.
    int extra = b0 >= 0xF0 && b0 <= 0xF4 ? 3 : b0 >= 0xE0 && b0 <= 0xEF ? 2 : b0 >= 0xC2 && b0 <= 0xDF ? 1 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return kReplacement;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 continuation bytes.
    // For C3 A9 this gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is consumed, so the offending byte is decoded again as the next
        // character.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
        // Two-byte overlongs never reach here, since C0 and C1 were rejected as lead bytes.
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

// Expects a code point up to U+10FFFF: decodeUtf8 never yields a surrogate or a larger value, and
// toUtf8 and the %c conversion replace those before calling.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Byte offsets of the text cut to whole characters inside UTF-16 units [from, to).
std::pair<std::size_t, std::size_t> byteRange(std::string_view s, std::size_t from, std::size_t to) {
    // begin is the first character that starts at or after unit `from`; end stops before the first
    // one that would pass `to`. For "a", U+1F600, "b" (bytes 1+4+1, units 0, 1–2, 3) and units [2,
    // 4), the emoji starts at unit 1 and is skipped, "b" starts at byte 5, and the result is bytes
    // [5, 6).
    std::size_t units = 0, i = 0;
    std::size_t begin = s.size(), end = s.size();
    bool begun = false;
    while (i < s.size()) {
        std::size_t start = i;
        char32_t cp = decodeUtf8(s, i);
        std::size_t width = cp >= 0x10000 ? 2 : 1;
        if (!begun && units >= from) {
            begin = start;
            begun = true;
        }
        if (units + width > to) {
            end = start;
            break;
        }
        units += width;
    }
    // A start past the text gives an empty range at its end; max keeps the range from running
    // backwards.
    if (!begun) begin = end = s.size();
    return {begin, std::max(begin, end)};
}

}  // namespace

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // Each byte yields at most one unit (four bytes become two), so the byte count bounds the
    // result.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = decodeUtf8(s, i);
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600 here, then D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // Only a high surrogate directly followed by a low one is joined; any lone half becomes
        // U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t start = i;
        // A real U+FFFD in the text takes three bytes, so only a one-byte replacement marks
        // malformed input.
        if (decodeUtf8(s, i) == kReplacement && i - start == 1 && static_cast<unsigned char>(s[start]) >= 0x80)
            return false;
    }
    return true;
}

std::string validUtf8(std::string_view s) {
    if (isValidUtf8(s)) return std::string(s);
    std::string out;
    // Each bad byte grows to three bytes of U+FFFD, so the slack covers about four of them.
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) appendUtf8(out, decodeUtf8(s, i));
    return out;
}

std::string cutText(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return std::string(s);
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return std::string(s.substr(0, end)) + "\u2026";
}

std::size_t utf16Length(std::string_view s) {
    std::size_t units = 0;
    // Malformed bytes count one unit each, as in toUtf16.
    for (std::size_t i = 0; i < s.size();) units += decodeUtf8(s, i) >= 0x10000 ? 2 : 1;
    return units;
}

std::string substringWithRange(std::string_view s, std::size_t location, std::size_t length) {
    // location + length saturates at kNotFound instead of wrapping, so a huge length means up to
    // the end.
    std::size_t to = length > kNotFound - location ? kNotFound : location + length;
    auto [b, e] = byteRange(s, location, to);
    return std::string(s.substr(b, e - b));
}

std::string substringFromIndex(std::string_view s, std::size_t index) {
    // The length is chosen so that location + length is exactly kNotFound, taking everything from
    // index on.
    return substringWithRange(s, index, kNotFound - index);
}

std::string substringToIndex(std::string_view s, std::size_t index) { return substringWithRange(s, 0, index); }

TextRange rangeOfString(std::string_view s, std::string_view needle) {
    // An empty needle and a missing one both give the default TextRange.
    if (needle.empty()) return {};
    auto at = s.find(needle);
    if (at == std::string_view::npos) return {};
    // The byte offset of the match becomes a count of units: "b" in "a", U+1F600, "b" sits at byte
    // 5, giving location 3 and length 1.
    return {utf16Length(s.substr(0, at)), utf16Length(needle)};
}

std::string replaceRange(std::string_view s, std::size_t location, std::size_t length, std::string_view replacement) {
    // Widened (not narrowed) to whole characters: an edit that touches half a pair takes all of it.
    std::size_t to = length > kNotFound - location ? kNotFound : location + length;
    // begin is the start of the character that holds unit `location`, end the end of the one that
    // holds unit `to` - 1. Replacing units [2, 3) of "a", U+1F600, "b" (the low half) covers the
    // whole emoji, bytes [1, 5).
    std::size_t units = 0, i = 0, begin = s.size(), end = s.size();
    bool begun = false;
    while (i < s.size()) {
        std::size_t start = i;
        std::size_t width = decodeUtf8(s, i) >= 0x10000 ? 2 : 1;
        if (!begun && units + width > location) {
            begin = start;
            begun = true;
        }
        // A zero length inserts before the character that holds `location` and removes nothing.
        if (begun && length == 0) {
            end = begin;
            break;
        }
        if (begun && units + width >= to) {
            end = i;
            break;
        }
        units += width;
    }
    // A location past the text leaves begin and end at its size, so the replacement is appended.
    std::string out(s.substr(0, begin));
    out.append(replacement);
    out.append(s.substr(end));
    return out;
}

std::string replaceOccurrences(std::string_view text, std::string_view target, std::string_view replacement) {
    if (target.empty()) return std::string(text);
    std::string out;
    std::size_t from = 0;
    // Matches are taken left to right without overlap: "aaa" with target "aa" is replaced once and
    // keeps the last "a".
    for (std::size_t at; (at = text.find(target, from)) != std::string_view::npos; from = at + target.size()) {
        out.append(text.substr(from, at - from));
        out.append(replacement);
    }
    out.append(text.substr(from));
    return out;
}

std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // Otherwise n separators give n + 1 pieces, empty ones included: "" gives one empty piece and
    // ",a," gives "", "a", "".
    if (separator.empty()) return {std::string(text)};
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + separator.size())
        pieces.emplace_back(text.substr(from, at - from));
    pieces.emplace_back(text.substr(from));
    return pieces;
}

std::string trimCharacters(std::string_view text, std::string_view characters) {
    std::u32string set;
    // The set holds code points, so a multibyte character such as U+3000 is trimmed whole.
    for (std::size_t i = 0; i < characters.size();) set += decodeUtf8(characters, i);
    auto inSet = [&](std::size_t at, std::size_t& next) {
        next = at;
        return set.find(decodeUtf8(text, next)) != std::u32string::npos;
    };
    std::size_t begin = 0, next = 0;
    while (begin < text.size() && inSet(begin, next)) begin = next;
    // Walk forward once more to find where the trailing run of set characters starts.
    std::size_t end = begin, i = begin;
    // end follows the last character outside the set, so everything after it is the trailing run.
    while (i < text.size()) {
        bool trimmed = inSet(i, next);
        i = next;
        if (!trimmed) end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string trimWhitespace(std::string_view text) {
    return trimCharacters(text, " \t\n\r\v\f\u00A0\u2028\u2029\u3000");
}

// An empty prefix or suffix counts as absent, where std::string_view::starts_with and ends_with
// would return true.
bool hasPrefix(std::string_view text, std::string_view prefix) { return !prefix.empty() && text.starts_with(prefix); }
bool hasSuffix(std::string_view text, std::string_view suffix) { return !suffix.empty() && text.ends_with(suffix); }

// ---- format ------------------------------------------------------------------------------------

std::int64_t FormatArg::asSigned() const {
    // Reals and text are wrapped as Json and converted by integerValue, like JSON arguments.
    switch (kind_) {
        case Kind::Signed: return signed_;
        case Kind::Unsigned: return static_cast<std::int64_t>(unsigned_);
        case Kind::Real: return integerValue(Json(real_));
        case Kind::Text: return integerValue(Json(std::string(text_)));
        case Kind::JsonValue: return integerValue(json_);
    }
    return 0;
}

std::uint64_t FormatArg::asUnsigned() const {
    // Unsigned values stay whole, keeping those above the signed range; others go through
    // asSigned, so -1 becomes 2^64 − 1.
    return kind_ == Kind::Unsigned ? unsigned_ : static_cast<std::uint64_t>(asSigned());
}

double FormatArg::asReal() const {
    switch (kind_) {
        case Kind::Signed: return static_cast<double>(signed_);
        case Kind::Unsigned: return static_cast<double>(unsigned_);
        case Kind::Real: return real_;
        case Kind::Text: return doubleValue(Json(std::string(text_)));
        case Kind::JsonValue: return doubleValue(json_);
    }
    return 0;
}

std::string FormatArg::asDescription() const {
    switch (kind_) {
        case Kind::Signed: return std::to_string(signed_);
        case Kind::Unsigned: return std::to_string(unsigned_);
        case Kind::Real: return numberText(real_);
        case Kind::Text: return nullText_ ? "(null)" : std::string(text_);
        case Kind::JsonValue: return description(json_);
    }
    return {};
}

namespace {

template <class... A>
void appendPrintf(std::string& out, const std::string& directive, A... values) {
    // Formats into 128 stack bytes first; a longer result, whose length snprintf reports, is
    // formatted again into a buffer of that length plus the terminator. A negative count appends
    // nothing.
    char small[128];
    int n = std::snprintf(small, sizeof small, directive.c_str(), values...);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), values...);
    out.append(big.data(), static_cast<std::size_t>(n));
}

// Pads a text conversion ("%@", "%s") to its width in characters, with its precision as a cut.
void appendText(std::string& out, std::string text, bool leftAlign, int width, int precision) {
    // Precision and width count UTF-16 units, not bytes: "中" with width 3 gets two spaces, and the
    // precision cut never splits a surrogate pair.
    if (precision >= 0) text = substringToIndex(text, static_cast<std::size_t>(precision));
    std::size_t len = utf16Length(text);
    std::string pad = width > 0 && len < static_cast<std::size_t>(width) ? std::string(width - len, ' ') : "";
    out += leftAlign ? text + pad : pad + text;
}

}  // namespace

std::string formatArgs(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    std::size_t next = 0;
    // Arguments are used in order; once they run out a conversion appends nothing and a '*' reads
    // as 0.
    auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
    for (std::size_t i = 0; i < fmt.size();) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        std::size_t start = i++;
        std::string flags;
        // The ' grouping flag is accepted but dropped, so snprintf never sees it.
        while (i < fmt.size() && std::string_view("-+ #0'").find(fmt[i]) != std::string_view::npos) {
            if (fmt[i] != '\'') flags += fmt[i];
            ++i;
        }
        int width = -1, precision = -1;
        auto readNumber = [&](int& into) {
            if (i < fmt.size() && fmt[i] == '*') {
                ++i;
                const FormatArg* a = take();
                into = a ? static_cast<int>(a->asSigned()) : 0;
                return;
            }
            if (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                into = 0;
                while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') into = std::min(into * 10 + (fmt[i++] - '0'), 4096);
            }
        };
        readNumber(width);
        // A '*' width below -1 becomes left alignment by its size: -6 gives the '-' flag and width
        // 6.
        if (width < -1) {
            flags += '-';
            width = -width;
        }
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            // A '.' with no digits means precision 0.
            precision = 0;
            readNumber(precision);
            if (precision < -1) precision = -1;
        }
        while (i < fmt.size() && std::string_view("hlqzjtL").find(fmt[i]) != std::string_view::npos) ++i;
        // Length modifiers were skipped because every argument is widened below to long long,
        // unsigned long long or double. A directive cut off by the end of the format is copied as
        // written.
        if (i >= fmt.size()) {
            out.append(fmt.substr(start));
            break;
        }
        char conversion = fmt[i++];
        std::string directive = "%" + flags;
        if (width >= 0) directive += std::to_string(width);
        if (precision >= 0) directive += "." + std::to_string(precision);
        bool leftAlign = flags.find('-') != std::string::npos;
        switch (conversion) {
            case '%': out += '%'; break;
            // The directive gets "lld" appended: "%-5d" with 42 runs "%-5lld" and appends "42   ".
            case 'd':
            case 'i':
                if (auto* a = take()) appendPrintf(out, directive + "lld", static_cast<long long>(a->asSigned()));
                break;
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                // The conversion letter is kept, so o, x and X keep their base and letter case.
                if (auto* a = take())
                    appendPrintf(out, directive + "ll" + conversion, static_cast<unsigned long long>(a->asUnsigned()));
                break;
            case 'c':
                if (auto* a = take()) {
                    std::string ch;
                    // Values past U+10FFFF and surrogates become U+FFFD before encoding; the
                    // character is then padded like text.
                    auto cp = static_cast<char32_t>(a->asUnsigned());
                    appendUtf8(ch, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? kReplacement : cp);
                    appendText(out, ch, leftAlign, width, -1);
                }
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (auto* a = take()) appendPrintf(out, directive + conversion, a->asReal());
                break;
            case 's':
            case '@':
                if (auto* a = take()) appendText(out, a->asDescription(), leftAlign, width, precision);
                break;
            // Arguments already taken by a '*' width or precision stay used.
            default:
                // Not a conversion: kept as written.
                out.append(fmt.substr(start, i - start));
                break;
        }
    }
    return out;
}

}  // namespace platform
