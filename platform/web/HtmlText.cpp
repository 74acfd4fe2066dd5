/*
 * Tests for HTML spaces and lowercases only ASCII letters, leaving every other byte, UTF-8
 * included, unchanged.
 */
#include "platform/web/HtmlText.h"

namespace platform::web {

bool isHtmlSpace(char c) { return kHtmlSpaces.find(c) != std::string_view::npos; }

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace platform::web
