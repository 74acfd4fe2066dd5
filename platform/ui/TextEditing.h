#pragma once
#include <string>

#include "platform/foundation/Text.h"

namespace platform {

// What a keyboard does to a text, in UTF-16 units, shared by text fields and text views.
struct TextEditing {
    // `text` with `range` replaced by `replacement` (the range cut to the text).
    static std::string replace(const std::string& text, TextRange range, const std::string& replacement);
    // The range a backspace removes with the caret (or selection) at `selection`: the selection
    // itself, else the whole character before the caret (both halves of a surrogate pair); an
    // empty range at the start.
    static TextRange backspaceRange(const std::string& text, TextRange selection);
    // `range` cut to the text's length.
    static TextRange clamp(const std::string& text, TextRange range);
};

}  // namespace platform
