#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::web {

// What a page's style sheets ask of the style engine, summed over the page's sheets. The engine
// keeps a copy of a rule's declarations for each of its selectors, tries every selector on every
// element (keeping a note for each that may apply), walks as far up and across the tree as a
// selector's steps take it, and parses selectors and @media rules by recursion.
struct StyleLoad {
    std::size_t selectors = 0;   // each selector of each rule ("a, b" is two)
    std::size_t keptBytes = 0;   // a rule's declarations, once for each of its selectors
    std::size_t mediaRules = 0;  // @media rules, and sheets for one medium
    int longestSelector = 0;     // compound selectors in one selector ("div > p a" is 3), at most
    int deepestSelector = 0;     // brackets open at once in one selector (":not(:not(a))" is 2)
    int deepestMedia = 0;        // @media rules inside one another
};

// The bounds of a page's styles. A selector of a few steps and a bracket or two is what pages use.
// How many selectors are tried on how many elements is left to the page's styling budget, which
// each try is checked against; the engine keeps a note (tens of bytes) of each selector that applies
// to an element, for the page's life: those are counted as they are made, up to kMaxStyleMatches.
inline constexpr int kMaxSelectorSteps = 32;
inline constexpr int kMaxSelectorNesting = 8;
inline constexpr int kMaxMediaNesting = 4;
inline constexpr std::size_t kMaxMediaRules = 256;
inline constexpr std::size_t kMaxStyleMatches = 1000000;
inline constexpr std::size_t kMaxKeptStyleBytes = 4 * 1024 * 1024;

struct StyleRefusal {
    std::string why;
    bool tooLarge = false;  // for its size rather than its shape
};
// Why a page with styles of `load` is refused; none when it is within bounds.
std::optional<StyleRefusal> refusalOf(const StyleLoad& load);
// Why a page whose styles applied past kMaxStyleMatches times to its elements is refused.
inline constexpr const char* kTooManyStyleMatches = "the page has too many style rules for its elements";

// A style sheet as the style engine is to read it, its load added to `load`: comments taken out as
// the engine's parser takes them out (before anything else, strings included), then each rule
// written as `selectors{declarations}` inside the @media rules around it. What the engine would
// misread (a brace inside a string, a block where a declaration goes, a rule left open, a stray
// closing brace) and the at-rules it does nothing with are left out, so that its parser, which
// searches the rest of the sheet for each brace it expects, reads the sheet in one pass.
std::string readableStyleSheet(std::string_view css, StyleLoad& load);

}  // namespace platform::web
