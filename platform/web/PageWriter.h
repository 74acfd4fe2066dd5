#pragma once
#include <gumbo.h>

#include <string>

#include "platform/web/StyleSheet.h"

namespace platform::web {

// The parsed tree written back as HTML that parses again to the same tree with nothing left to
// repair: every element opened and closed where the parser put it, texts escaped, the document's
// mode kept by its doctype. The layout engine reads this text, not the page's: it then builds the tree that
// was measured, and its own parse has no misnesting to repair. On the way, style sheets are written
// as the engine can read them in one pass (StyleSheet.h), with what they ask of it added to
// `styles`; lengths in style sheets, style attributes and size attributes are bounded
// (StyleBounds.h); comments are left out, and attributes whose names are not plain names, which
// nothing reads; a word longer than a piece of text may hold goes in parts with an empty comment
// between them (TextRuns.h). `sizeHint`: the page's own length, to which the text is close.
std::string writePage(const GumboNode* document, std::size_t sizeHint = 0, StyleLoad* styles = nullptr);

}  // namespace platform::web
