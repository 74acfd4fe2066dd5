#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// Text is UTF-8 std::string; where the app counts characters it counts UTF-16 units, as the
// phone does. Malformed UTF-8 bytes count as one unit each (U+FFFD) and are never split further.

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);  // a lone surrogate becomes U+FFFD

// `utf8` with every malformed byte replaced by U+FFFD (unchanged when already valid).
std::string validUtf8(std::string_view utf8);
bool isValidUtf8(std::string_view utf8);

// `utf8` as it is when it holds at most `maxBytes` bytes; otherwise its first characters that fit
// in `maxBytes` (cut at the start of a character, never inside one), then "…".
std::string cutText(std::string_view utf8, std::size_t maxBytes);

// Length in UTF-16 units ("a中😀" is 4).
std::size_t utf16Length(std::string_view utf8);

inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

struct TextRange {
    std::size_t location = kNotFound;
    std::size_t length = 0;
    bool found() const { return location != kNotFound; }
    bool operator==(const TextRange&) const = default;
};

// Substrings in UTF-16 units. Out-of-range positions are clamped (the phone would raise), and a
// character that straddles either end of the range (half of a surrogate pair) is left out, so
// the result is always whole characters and never longer than asked.
std::string substringWithRange(std::string_view utf8, std::size_t location, std::size_t length);
std::string substringFromIndex(std::string_view utf8, std::size_t index);
std::string substringToIndex(std::string_view utf8, std::size_t index);
// First occurrence of `needle` in UTF-16 units; {kNotFound, 0} when absent or needle empty.
TextRange rangeOfString(std::string_view utf8, std::string_view needle);

// `text` with the UTF-16 range replaced (what a text field becomes after an edit); the range is
// clamped and widened to whole characters.
std::string replaceRange(std::string_view utf8, std::size_t location, std::size_t length, std::string_view replacement);
// Every occurrence of `target` replaced (nothing when `target` is empty).
std::string replaceOccurrences(std::string_view text, std::string_view target, std::string_view replacement);
// Pieces between separators ("a,,b" -> "a", "", "b"; "" -> one empty piece), as the phone splits.
std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator);
// Removes, from both ends, the characters (code points) that occur in `characters`.
std::string trimCharacters(std::string_view text, std::string_view characters);
// Blanks and line ends at both ends.
std::string trimWhitespace(std::string_view text);

bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);

// ---- printf formats with "%@" ---------------------------------------------------------------
// One argument of format(): numbers, texts and JSON values. Conversions are type-safe: "%d" of a
// real or a text takes its integer value, "%f" of a text its double value, "%@" of anything its
// description ("%@" of an absent `const Json*` prints "(null)").
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text, JsonValue };

    template <class T>
        requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, bool>)
    FormatArg(T v) : kind_(Kind::Signed), signed_(v) {}
    template <class T>
        requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
    FormatArg(T v) : kind_(Kind::Unsigned), unsigned_(v) {}
    FormatArg(bool v) : kind_(Kind::Signed), signed_(v ? 1 : 0) {}
    template <class T>
        requires std::is_floating_point_v<T>
    FormatArg(T v) : kind_(Kind::Real), real_(static_cast<double>(v)) {}
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? std::string_view(v) : std::string_view()), nullText_(!v) {}
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    FormatArg(const Json& v) : kind_(Kind::JsonValue), json_(&v) {}
    FormatArg(const Json* v) : kind_(Kind::JsonValue), json_(v) {}
    FormatArg(std::nullptr_t) : kind_(Kind::JsonValue), json_(nullptr) {}  // the phone's nil

    Kind kind() const { return kind_; }
    std::int64_t asSigned() const;
    std::uint64_t asUnsigned() const;
    double asReal() const;
    std::string asDescription() const;

private:
    Kind kind_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double real_ = 0;
    std::string_view text_;
    bool nullText_ = false;
    const Json* json_ = nullptr;
};

// Formats `fmt` with printf's flags, width, precision and length modifiers (h hh l ll q z j t L)
// and the conversions d i u o x X c f F e E g G a A s @ %. A conversion without an argument prints
// nothing; extra arguments are ignored. Never reads past the arguments given.
std::string formatArgs(std::string_view fmt, std::span<const FormatArg> args);

template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return formatArgs(fmt, {});
    } else {
        const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
        return formatArgs(fmt, list);
    }
}

}  // namespace platform
