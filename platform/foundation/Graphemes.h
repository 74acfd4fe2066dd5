#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Characters as a person sees them (extended grapheme clusters): an accented letter written as a
// letter and a combining mark, a flag or a family emoji is one character here, however many
// UTF-16 units or code points it takes. For counts and cuts that must never split what is seen
// as one character.

std::size_t graphemeCount(std::string_view utf8);
// The first `count` characters (the whole text when it has no more).
std::string graphemePrefix(std::string_view utf8, std::size_t count);

}  // namespace platform
