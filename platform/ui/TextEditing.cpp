/*
 * Edits UTF-8 text by UTF-16 offsets. Each range is first cut to the text's length, and replace
 * converts to UTF-16, splices and converts back. Backspace removes a whole surrogate pair as one
 * character.
 */
#include "platform/ui/TextEditing.h"

#include <algorithm>

namespace platform {

// A range that isn't found() is placed at the end. With length 5, {3,10} becomes {3,2} and a
// not-found range becomes {5,0}.
TextRange TextEditing::clamp(const std::string& text, TextRange range) {
    std::size_t length = utf16Length(text);
    std::size_t loc = range.found() ? std::min(range.location, length) : length;
    return {loc, std::min(range.length, length - loc)};
}

std::string TextEditing::replace(const std::string& text, TextRange range, const std::string& replacement) {
    range = clamp(text, range);
    std::u16string units = toUtf16(text);
    units.replace(range.location, range.length, toUtf16(replacement));
    return toUtf8(units);
}

TextRange TextEditing::backspaceRange(const std::string& text, TextRange selection) {
    selection = clamp(text, selection);
    if (selection.length > 0) return selection;
    if (selection.location == 0) return {0, 0};
    std::u16string units = toUtf16(text);
    std::size_t loc = selection.location;
    char16_t last = units[loc - 1];
    // A low surrogate directly after a high one is half of a pair, so both units go.
    if (last >= 0xDC00 && last < 0xE000 && loc >= 2 && units[loc - 2] >= 0xD800 && units[loc - 2] < 0xDC00)
        return {loc - 2, 2};
    return {loc - 1, 1};
}

}  // namespace platform
