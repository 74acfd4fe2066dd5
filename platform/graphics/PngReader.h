#pragma once
#include <cairo.h>

#include <cstddef>
#include <cstdint>

namespace platform {

// A PNG decoded straight to a smaller size, row by row as the file gives its rows: the picture is
// never held at its own size (but for an interlaced file, whose rows come in seven passes). Each
// pixel of the result is the average of up to 4 x 4 pixels spread over the part of the picture it
// stands for, all of them where that part is 4 pixels a side or less; colours as cairo's own reader
// gives them (no gamma), premultiplied. `width` and `height` are at most the picture's own and
// `maxPixels` bounds the picture's own size. An ARGB32 surface, the caller's to destroy; null for
// a file that is cut short, corrupt or too large.
cairo_surface_t* readPngScaled(const std::uint8_t* bytes, std::size_t size, int width, int height,
                               std::uint64_t maxPixels);

}  // namespace platform
