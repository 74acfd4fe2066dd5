#pragma once
#include <string>
#include <string_view>

namespace platform::web {

// A page made ready for the HTML parser, or why it was refused.
struct PageSource {
    std::string text;   // valid UTF-8 without NUL bytes
    std::string error;  // set when refused
};

// Deeper nesting is refused: the parser's cost grows with the square of the depth (10,000
// levels take seconds and most of a gigabyte), and layout and drawing recurse per level.
inline constexpr int kMaxNesting = 512;

// Malformed bytes and NULs become U+FFFD (a page in another encoding still shows its markup);
// a page nested deeper than kMaxNesting is refused.
PageSource preparePage(std::string_view bytes);

// An upper bound of how deep the parser will nest the page's elements, counted up to `limit`
// (returns limit + 1 once past it). Unclosed elements count as open, so tag soup only errs on
// the deep side.
int nestingDepth(std::string_view html, int limit);

}  // namespace platform::web
