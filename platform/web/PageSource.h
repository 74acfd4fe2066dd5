#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/web/PageTree.h"

namespace platform::web {

// A page made ready for the layout engine, or why it was refused.
struct PageSource {
    std::string text;   // the parsed page written back (PageWriter.h); empty when refused
    std::string error;  // set when refused
    bool tooLarge = false;  // refused for its size rather than its shape
};

// Deeper nesting is refused: the parser's time grows with the depth of what is open, and layout
// and drawing recurse per level.
inline constexpr int kMaxNesting = 512;
// Elements and pieces of text, each of which the layout engine keeps as an object of its own
// (a kilobyte or more for an element): about 60 MB at the limit.
inline constexpr std::size_t kMaxPieces = 200000;
inline constexpr PageTree::Limits kPageLimits{kMaxNesting, kMaxPieces, 64u * 1024 * 1024, 2.0};

// Malformed bytes and NULs become U+FFFD (a page in another encoding still shows its markup); the
// page is parsed within kPageLimits and refused past them, and past the bounds of its styles
// (StyleSheet.h).
PageSource preparePage(std::string_view bytes, const PageTree::Limits& limits = kPageLimits);

}  // namespace platform::web
