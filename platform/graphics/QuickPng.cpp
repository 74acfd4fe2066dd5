#include "platform/graphics/QuickPng.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>

namespace platform {
namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool held = true;
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        held = false;
    }
    // libpng's errors leave by longjmp, which must not cross a C++ handler.
    if (!held) png_error(png, "out of memory");
}

void flush(png_structp) {}

bool opaque(const unsigned char* pixels, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

// One row of cairo's native premultiplied 0xAARRGGBB pixels as PNG's bytes: R G B, or R G B A
// with the colour divided back out of the alpha as cairo's own writer does.
void convertRow(const std::uint32_t* in, int width, bool withAlpha, png_bytep out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = in[x];
        const unsigned a = p >> 24;
        unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (withAlpha && a != 0xff) {
            if (a == 0) {
                r = g = b = 0;
            } else {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
        }
        *out++ = static_cast<png_byte>(r);
        *out++ = static_cast<png_byte>(g);
        *out++ = static_cast<png_byte>(b);
        if (withAlpha) *out++ = static_cast<png_byte>(a);
    }
}

struct Source {
    const unsigned char* pixels;
    int width, height, stride;
    bool withAlpha;
    png_bytep row;
};

// libpng's errors leave through longjmp back to here: nothing with a destructor lives in this
// frame, and nothing it holds changes after the setjmp.
bool writeAll(png_structp png, png_infop info, const Source& source) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(source.width), static_cast<png_uint_32>(source.height), 8,
                 source.withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    for (int y = 0; y < source.height; ++y) {
        const auto* line = source.pixels + static_cast<std::ptrdiff_t>(y) * source.stride;
        convertRow(reinterpret_cast<const std::uint32_t*>(line), source.width, source.withAlpha, source.row);
        png_write_row(png, source.row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> writeQuickPng(cairo_surface_t* surface) {
    std::vector<std::uint8_t> out;
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return out;
    Source source{cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                  cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), false, nullptr};
    if (!source.pixels || source.width <= 0 || source.height <= 0) return out;
    source.withAlpha =
        format == CAIRO_FORMAT_ARGB32 && !opaque(source.pixels, source.width, source.height, source.stride);
    std::vector<png_byte> row(static_cast<std::size_t>(source.width) * (source.withAlpha ? 4 : 3));
    source.row = row.data();

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info) {
        png_set_write_fn(png, &out, append, flush);
        if (!writeAll(png, info, source)) out.clear();
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return out;
}

}  // namespace platform
