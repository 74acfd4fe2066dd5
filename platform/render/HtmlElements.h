#pragma once
#include <litehtml.h>

#include <memory>
#include <stdexcept>

namespace platform {

// Styling or a layout that ran past the page's budget (time, a page longer than kMaxPageLength,
// or styles that apply past web::kMaxStyleMatches times): the page is dropped as a whole.
struct PageOverBudget : std::runtime_error {
    explicit PageOverBudget(const char* why, bool tooLarge = false) : std::runtime_error(why), tooLarge(tooLarge) {}
    bool tooLarge;  // for its size rather than its time
};

// How far from its parent an element may be placed (points). With the depth limit and the bounded
// box lengths, positions stay far inside the layout's integer range.
inline constexpr int kMaxPageLength = 3000000;

// The page's elements, made by the layout engine's own kinds but kept within bounds while they are
// styled and laid out: a font no larger than the style bounds allow (also where sizes compound
// from parent to child), a width no wider than a box may be, and the page's budget checked
// (HtmlContainer::checkBudget, which throws PageOverBudget) as each element is laid out and at
// every step of matching a selector to it, taking styles from the page and parsing them. Null for
// the kinds that are not laid out (script and style), which the engine makes itself.
std::shared_ptr<litehtml::element> makeBoundedElement(const char* tag, const std::shared_ptr<litehtml::document>& doc);

}  // namespace platform
