#pragma once
#include <litehtml.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::web {

// What a script reads and writes of an element's content, over the engine's element tree.

// The children of `element` as the engine holds them, to walk without a copy of each.
const litehtml::elements_vector& childrenOf(const litehtml::element& element);

// The text of what `element` holds (textContent), without its comments.
std::string textContent(litehtml::element& element);

// The markup of what `element` holds (innerHTML), attributes in name order.
std::string innerHtml(litehtml::element& element);

// A text cut as the parser cuts what a page writes (TextRuns.h); one text node each.
struct TextPiece {
    std::string text;
    bool space = false;
};
std::vector<TextPiece> textPieces(const std::string& text);
// How many pieces that cut makes, without making them.
std::size_t pieceCount(std::string_view text);

// What `element` holds becomes the text `pieces` alone (textContent): the children go, the text
// (never markup) is styled as the element's content and laid out at the next layout.
void replaceWithText(litehtml::document& document, litehtml::element& element, const std::vector<TextPiece>& pieces);

}  // namespace platform::web
