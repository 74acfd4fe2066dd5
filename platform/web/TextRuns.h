#pragma once
#include <cstddef>
#include <string_view>

#include "platform/web/HtmlText.h"

namespace platform::web {

// A text as the layout engine cuts it into runs, each an object of its own that is measured and
// drawn whole: each space on its own, each unified ideograph (U+4E00 to U+9FCC, as the engine's
// parser sets them apart) on its own, and runs of anything else as words. A word is cut at the
// start of a character once it holds kMaxRunBytes, so that no run costs more than that to
// shape however long a run of letters, marks or replacement characters a page holds; a line may
// break where a word was cut.
inline constexpr std::size_t kMaxRunBytes = 256;

// The bytes of the UTF-8 sequence that starts at `at` (1 for a stray byte).
inline std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length < text.size() - at ? length : text.size() - at;
}

bool isIdeograph(std::string_view character);

// Calls visit(run, space, cut) for each run in order; `cut` is true for a word that goes on
// from the run before it.
template <class Visit>
void cutRuns(std::string_view text, Visit&& visit) {
    std::size_t word = 0, wordEnd = 0;  // the word being gathered: [word, wordEnd)
    bool cut = false;
    auto endWord = [&](bool cutHere) {
        if (wordEnd > word) visit(text.substr(word, wordEnd - word), false, cut);
        cut = cutHere;
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(text, i);
        const std::string_view character = text.substr(i, length);
        const bool space = length == 1 && isHtmlSpace(text[i]);
        if (space || isIdeograph(character)) {
            endWord(false);
            visit(character, space, false);
            word = wordEnd = i + length;
        } else {
            if (wordEnd - word + length > kMaxRunBytes) {
                endWord(true);
                word = i;
            }
            wordEnd = i + length;
        }
        i += length;
    }
    endWord(false);
}

}  // namespace platform::web
