#pragma once
#include <cairo.h>

#include <cstdint>
#include <vector>

namespace platform {

// A cairo image surface (ARGB32 or RGB24) as a PNG written for speed rather than size: zlib's
// fastest level, run-length matching and the "up" filter, which suit drawn screens; an opaque
// picture is written without its alpha channel. Empty when it cannot be written.
std::vector<std::uint8_t> writeQuickPng(cairo_surface_t* surface);

}  // namespace platform
