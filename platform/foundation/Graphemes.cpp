#include "platform/foundation/Graphemes.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "platform/foundation/Text.h"

namespace platform {
namespace {

// Walks the character boundaries of `text` until `limit` characters are passed; returns how many
// were passed and the UTF-16 offset where the last one ends.
std::pair<std::size_t, std::int32_t> walk(const icu::UnicodeString& text, std::size_t limit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks) {
        // No break rules: every code point is a character.
        const std::int32_t points = text.countChar32();
        const std::size_t n = std::min<std::size_t>(limit, static_cast<std::size_t>(points));
        return {n, text.moveIndex32(0, static_cast<std::int32_t>(n))};
    }
    breaks->setText(text);
    std::size_t passed = 0;
    std::int32_t end = 0;
    for (std::int32_t next = breaks->next(); next != icu::BreakIterator::DONE && passed < limit; next = breaks->next()) {
        ++passed;
        end = next;
    }
    return {passed, end};
}

icu::UnicodeString unicode(std::string_view utf8) {
    // Malformed bytes become U+FFFD first, one character each, as everywhere else in Text.
    const std::string valid = validUtf8(utf8);
    return icu::UnicodeString::fromUTF8(icu::StringPiece(valid.data(), static_cast<std::int32_t>(valid.size())));
}

}  // namespace

std::size_t graphemeCount(std::string_view utf8) {
    return walk(unicode(utf8), static_cast<std::size_t>(-1)).first;
}

std::string graphemePrefix(std::string_view utf8, std::size_t count) {
    const icu::UnicodeString text = unicode(utf8);
    const auto [passed, end] = walk(text, count);
    (void)passed;
    std::string out;
    text.tempSubString(0, end).toUTF8String(out);
    return out;
}

}  // namespace platform
