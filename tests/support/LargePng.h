#pragma once
#include <cstdint>
#include <string>

namespace testing_support {

// A PNG of `width` x `height` opaque RGB pixels, `top` over its upper half and `bottom` over the
// rest (0xRRGGBB), written row by row at zlib's best level: however large the picture it declares,
// the file is small (a 4096 x 4096 picture about 50 KB), as a server's plain product shots are.
std::string largePng(int width, int height, std::uint32_t top, std::uint32_t bottom);

}  // namespace testing_support
