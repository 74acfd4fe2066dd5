#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::json;

// Foundation's value rules over JSON, in one place for the whole app.
//
// A value is passed as `const Json*`: nullptr is an absent value (a missing key, the phone's nil),
// which is kept apart from a JSON null (the phone's NSNull). Every function accepts any JSON type
// and never throws: a type that has no sensible reading gives 0 / false / "".

// JSON from outside (replies, push payloads, stored texts) nested deeper than this is refused as
// a whole, as malformed JSON is: the app reads a few levels, and every deeper one costs stack and
// time wherever a value is copied, printed or stored.
constexpr int kMaxJsonDepth = 64;
// Parses JSON text; none when it is malformed or holds more than `maxDepth` nested arrays and
// objects. The depth is read from the text before it is parsed, so a hostile text never becomes a
// deep tree.
std::optional<Json> parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
// Whether the arrays and objects of a value already built nest at most `levels` deep (a root array
// or object is one level; a leaf alone, none), and `accept`, when given, takes every value in it.
// Walked without recursion and no deeper than `levels`: a value built in code may nest as deep as
// memory allows, and every printing, copying or storing of it would recurse as deep.
bool nestsAtMost(const Json& value, int levels, const std::function<bool(const Json&)>& accept = nullptr);

// Member of an object, or nullptr when `object` is absent, not an object, or has no such key.
const Json* lookup(const Json* object, std::string_view key);
const Json* lookup(const Json& object, std::string_view key);
// Element of an array, or nullptr when out of range or not an array.
const Json* lookupIndex(const Json* array, std::size_t index);
// Follows a chain of keys: lookupPath(reply, {"data", "version_code"}).
const Json* lookupPath(const Json* value, std::initializer_list<std::string_view> keys);

bool isAbsent(const Json* value);           // nullptr
bool isNull(const Json* value);             // JSON null (not absent)
bool isAbsentOrNull(const Json* value);
bool isText(const Json* value);
bool isNumber(const Json* value);           // integer or real; false for booleans
bool isObject(const Json* value);
bool isArray(const Json* value);

// A number (reals truncated toward zero, saturated to 64 bits), true/false as 1/0, or the leading
// decimal integer of a text after optional blanks and one sign ("00123" -> 123, " -7x" -> -7,
// saturated on overflow). Anything else (absent, null, "", "x1", arrays, objects) is 0.
std::int64_t integerValue(const Json* value);
// The same, as a 32-bit int (the low 32 bits, as the phone's intValue truncates).
int intValue(const Json* value);
// A number, or the leading decimal number of a text ("12.5kg" -> 12.5, " .5" -> 0.5, "1e3" -> 1000).
double doubleValue(const Json* value);
float floatValue(const Json* value);
// A number other than 0; a text whose first non-blank is Y, y, T or t, or whose leading number
// (sign and zeros skipped) starts with 1-9; true. Anything else false.
bool boolValue(const Json* value);

// What "%@" prints: a text as it is; 88 as "88"; 12.5 as "12.5"; true/false as "1"/"0"; null as
// "<null>"; an absent value as "(null)"; arrays and objects in the phone's description layout.
// Arrays and objects are described in at most kMaxDescriptionLength bytes (cut at a character,
// then "…") and kMaxJsonDepth levels (deeper ones print as "(...)" and "{...}"), whatever they hold.
std::string description(const Json* value);
constexpr std::size_t kMaxDescriptionLength = 64 * 1024;
// A text as it is; anything else "" (a missing or non-text field read as text).
std::string stringValue(const Json* value);

// Convenience overloads for a value held directly.
inline std::int64_t integerValue(const Json& v) { return integerValue(&v); }
inline int intValue(const Json& v) { return intValue(&v); }
inline double doubleValue(const Json& v) { return doubleValue(&v); }
inline float floatValue(const Json& v) { return floatValue(&v); }
inline bool boolValue(const Json& v) { return boolValue(&v); }
inline std::string description(const Json& v) { return description(&v); }
inline std::string stringValue(const Json& v) { return stringValue(&v); }

// "%g"-like shortest text of a double that reads back the same ("12.5", "0.1", "1e+20").
std::string numberText(double value);

}  // namespace platform
