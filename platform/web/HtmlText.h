#pragma once
#include <string>
#include <string_view>

namespace platform::web {

// The characters HTML takes as spaces between words and around attribute values.
inline constexpr std::string_view kHtmlSpaces = " \t\n\r\f";
bool isHtmlSpace(char c);

// Tag, attribute and unit names compare without case, and only in ASCII.
std::string asciiLower(std::string_view text);

}  // namespace platform::web
