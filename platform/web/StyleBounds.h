#pragma once
#include <string>
#include <string_view>

namespace platform::web {

// Sizes in a page's styles kept within what a phone page can use, before layout reads them: a box's
// lengths (widths, heights, margins, paddings, borders, offsets, spacing, line heights) within
// kMaxBoxLength pixels, a font's size within kMaxFontSize, and a percentage within kMaxPercent; a
// relative length within the same pixels at the largest font. Everything else is left as written.
inline constexpr double kMaxBoxLength = 100000;
inline constexpr double kMaxFontSize = 200;
inline constexpr double kMaxPercent = 1000;
// The engine keeps some values more than once: a margin's, a padding's or a border's for each side
// or corner it sets (up to ten times), a font's face, weight, style and decoration in the key of
// each font made of them, for the page's life. A declaration of one of those (margin*, padding*,
// border*, font*, text-decoration*) whose value is longer than this, far past any a page uses, is
// left out.
inline constexpr std::size_t kMaxRepeatedValueBytes = 1024;

// A style sheet (<style>) or, with `sheet` false, the declarations of a style attribute (where only
// a semicolon ends one, a brace being part of the value), with every length bounded and the
// declarations past kMaxRepeatedValueBytes left out.
std::string boundedStyle(std::string_view css, bool sheet = true);

// An attribute's value as the layout may take it, whether it came with the page or from a script:
// a style attribute or one read as a length bounded as above, any other as it is.
std::string boundedAttribute(std::string_view name, std::string_view value);

}  // namespace platform::web
