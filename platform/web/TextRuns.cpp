/*
 * Tells whether one UTF-8 character is a unified ideograph.
 */
#include "platform/web/TextRuns.h"

namespace platform::web {

bool isIdeograph(std::string_view character) {
    if (character.size() != 3) return false;
    const auto b = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(character[i])); };
    // Joins a three-byte sequence's payload bits: 4 from the lead byte and 6 from each other byte.
    const unsigned code = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return code >= 0x4E00 && code <= 0x9FCC;
}

}  // namespace platform::web
