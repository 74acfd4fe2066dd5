#include "platform/graphics/PngReader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr png_uint_32 kMaxSide = 16384;
constexpr unsigned kMostTaps = 4;
// Ancillary chunks (text, colour profiles) are not for us; none may make libpng hold more.
constexpr png_alloc_size_t kMaxChunkBytes = 1024 * 1024;

struct Cursor {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* cursor = static_cast<Cursor*>(png_get_io_ptr(png));
    if (length > cursor->size - cursor->offset) png_error(png, "cut short");
    std::memcpy(out, cursor->bytes + cursor->offset, length);
    cursor->offset += length;
}
[[noreturn]] void giveUp(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void noWarning(png_structp, png_const_charp) {}

// The pixels of one axis of the picture that make up each pixel of the result: up to kMostTaps of
// them, spread evenly over the span of the picture that it stands for.
struct Taps {
    std::vector<std::uint32_t> at;  // kMostTaps a pixel of the result, the first `count` used
    std::vector<std::uint8_t> count;

    Taps(std::uint32_t from, std::uint32_t to) : at(std::size_t(to) * kMostTaps), count(to) {
        for (std::uint32_t o = 0; o < to; ++o) {
            const std::uint64_t start = std::uint64_t(o) * from / to, end = std::uint64_t(o + 1) * from / to;
            const std::uint64_t span = std::max<std::uint64_t>(1, end - start);
            const auto n = static_cast<unsigned>(std::min<std::uint64_t>(span, kMostTaps));
            count[o] = static_cast<std::uint8_t>(n);
            for (unsigned i = 0; i < n; ++i)
                at[std::size_t(o) * kMostTaps + i] = static_cast<std::uint32_t>(start + (2 * i + 1) * span / (2 * n));
        }
    }
    std::uint32_t last(std::uint32_t o) const { return at[std::size_t(o) * kMostTaps + count[o] - 1]; }
};

// libpng gives up by jumping out of its calls (longjmp), past any destructor on the way. So the
// function that holds the setjmp keeps nothing that needs one: all of a read is here, on the heap,
// owned and cleaned up by the caller, which the jump never crosses.
struct Read {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Cursor cursor;
    std::uint64_t maxPixels = 0;
    std::uint32_t width = 0, height = 0;  // of the result
    unsigned channels = 4;                // grey, grey and alpha, RGB or RGBA, 8 bits each
    std::unique_ptr<Taps> columns, lines;
    std::vector<std::int32_t> lineOf;  // the row of the result a row of the picture goes to, or -1
    std::vector<std::uint64_t> sums;   // premultiplied red, green, blue and alpha of the result's row
    std::vector<std::uint8_t> row;     // one row as libpng gives it: red, green, blue, alpha
    std::vector<std::uint8_t> image;   // an interlaced picture's rows, all of them
    std::vector<png_bytep> rows;
    cairo_surface_t* surface = nullptr;

    ~Read() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (surface) cairo_surface_destroy(surface);
    }
};

void emit(Read& r, std::uint32_t line) {
    auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(r.surface) +
                                                 std::ptrdiff_t(line) * cairo_image_surface_get_stride(r.surface));
    const std::uint64_t lineTaps = r.lines->count[line];
    const std::uint8_t* columnTaps = r.columns->count.data();
    std::uint64_t* sum = r.sums.data();
    for (std::uint32_t x = 0; x < r.width; ++x, sum += 4) {
        const std::uint64_t n = lineTaps * columnTaps[x];
        const auto channel = [&](int c) { return static_cast<std::uint32_t>((sum[c] + 255 * n / 2) / (255 * n)); };
        const auto alpha = static_cast<std::uint32_t>((sum[3] + n / 2) / n);
        out[x] = (alpha << 24) | (channel(0) << 16) | (channel(1) << 8) | channel(2);
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
}

// The sampled pixels of one row of the picture added to the result's row; grey stands for equal
// red, green and blue, and a missing alpha for an opaque pixel.
template <unsigned kChannels>
void add(Read& r, const std::uint8_t* pixels) {
    // Plain pointers: this runs for every pixel taken, in unoptimised builds too.
    const std::uint32_t* at = r.columns->at.data();
    const std::uint8_t* count = r.columns->count.data();
    std::uint64_t* sum = r.sums.data();
    for (std::uint32_t x = 0; x < r.width; ++x, sum += 4, at += kMostTaps) {
        for (unsigned i = 0; i < count[x]; ++i) {
            const std::uint8_t* p = pixels + std::size_t(at[i]) * kChannels;
            const std::uint64_t a = kChannels == 2 ? p[1] : kChannels == 4 ? p[3] : 255;
            if constexpr (kChannels < 3) {
                const std::uint64_t grey = p[0] * a;
                sum[0] += grey;
                sum[1] += grey;
                sum[2] += grey;
            } else {
                sum[0] += p[0] * a;
                sum[1] += p[1] * a;
                sum[2] += p[2] * a;
            }
            sum[3] += a;
        }
    }
}

void take(Read& r, std::uint32_t y, const std::uint8_t* pixels) {
    const std::int32_t line = r.lineOf[y];
    if (line < 0) return;
    switch (r.channels) {
        case 1: add<1>(r, pixels); break;
        case 2: add<2>(r, pixels); break;
        case 3: add<3>(r, pixels); break;
        default: add<4>(r, pixels); break;
    }
    if (y == r.lines->last(static_cast<std::uint32_t>(line))) emit(r, static_cast<std::uint32_t>(line));
}

bool prepare(Read& r, png_uint_32 width, png_uint_32 height) {
    r.columns = std::make_unique<Taps>(width, r.width);
    r.lines = std::make_unique<Taps>(height, r.height);
    r.lineOf.assign(height, -1);
    for (std::uint32_t o = 0; o < r.height; ++o)
        for (unsigned i = 0; i < r.lines->count[o]; ++i)
            r.lineOf[r.lines->at[std::size_t(o) * kMostTaps + i]] = std::int32_t(o);
    r.sums.assign(std::size_t(r.width) * 4, 0);
    r.row.resize(std::size_t(width) * r.channels);
    r.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(r.width), int(r.height));
    if (cairo_surface_status(r.surface) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(r.surface);
    return true;
}

bool readScaled(Read* r) {
    if (setjmp(png_jmpbuf(r->png))) return false;
    png_set_read_fn(r->png, &r->cursor, readFromMemory);
    png_set_user_limits(r->png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(r->png, kMaxChunkBytes);
    // Each chunk's own CRC already tells corrupt pixel data; the zlib stream's second sum over
    // every byte of every row would only cost time.
    png_set_option(r->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(r->png, r->info);
    const png_uint_32 width = png_get_image_width(r->png, r->info), height = png_get_image_height(r->png, r->info);
    if (width == 0 || height == 0 || std::uint64_t(width) * height > r->maxPixels || r->width > width ||
        r->height > height)
        return false;
    // Whatever the file's kind, rows of 8-bit samples with their colours as cairo's reader makes
    // them; grey and a missing alpha are filled in only for the pixels taken.
    png_set_expand(r->png);
    png_set_strip_16(r->png);
    const int passes = png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    r->channels = png_get_channels(r->png, r->info);
    if (r->channels < 1 || r->channels > 4 || png_get_bit_depth(r->png, r->info) != 8 ||
        png_get_rowbytes(r->png, r->info) != std::size_t(width) * r->channels || !prepare(*r, width, height))
        return false;
    if (passes > 1) {
        // Each pass adds to every row: they are all held until the last.
        r->image.resize(std::size_t(width) * r->channels * height);
        r->rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) r->rows[y] = r->image.data() + std::size_t(y) * width * r->channels;
        png_read_image(r->png, r->rows.data());
        for (png_uint_32 y = 0; y < height; ++y) take(*r, y, r->rows[y]);
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(r->png, r->row.data(), nullptr);
            take(*r, y, r->row.data());
        }
    }
    png_read_end(r->png, nullptr);
    cairo_surface_mark_dirty(r->surface);
    return true;
}

}  // namespace

cairo_surface_t* readPngScaled(const std::uint8_t* bytes, std::size_t size, int width, int height,
                               std::uint64_t maxPixels) {
    if (width <= 0 || height <= 0) return nullptr;
    auto read = std::make_unique<Read>();
    read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, giveUp, noWarning);
    if (!read->png) return nullptr;
    read->info = png_create_info_struct(read->png);
    if (!read->info) return nullptr;
    read->cursor = {bytes, size, 0};
    read->maxPixels = maxPixels;
    read->width = static_cast<std::uint32_t>(width);
    read->height = static_cast<std::uint32_t>(height);
    try {
        if (!readScaled(read.get())) return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return std::exchange(read->surface, nullptr);
}

}  // namespace platform
