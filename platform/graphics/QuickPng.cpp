#include "platform/graphics/QuickPng.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

namespace platform {
namespace {

// Rows a stripe has at least: below that a thread costs more than it saves.
constexpr int kStripeRows = 256;
constexpr int kMostStripes = 4;
constexpr std::uint8_t kFilterUp = 2;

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
void convertRow(const std::uint32_t* in, int width, bool withAlpha, std::uint8_t* out) {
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
        *out++ = static_cast<std::uint8_t>(r);
        *out++ = static_cast<std::uint8_t>(g);
        *out++ = static_cast<std::uint8_t>(b);
        if (withAlpha) *out++ = static_cast<std::uint8_t>(a);
    }
}

struct Source {
    const unsigned char* pixels;
    int width, height, stride;
    bool withAlpha;

    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * (withAlpha ? 4 : 3); }
    void row(int y, std::uint8_t* out) const {
        convertRow(reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride), width,
                   withAlpha, out);
    }
};

// Rows [first, end) filtered and deflated on their own. A stripe that is not the last ends with
// a sync flush, on a byte boundary, so that the stripes joined in order make one deflate stream.
//
// All a stripe needs is allocated by prepare(), on the calling thread: the helper threads then
// allocate nothing, so they never take malloc arenas of their own, which would keep what they
// freed for the rest of the run. The output buffer has room for the worst case but is not
// cleared: only the pages the deflated bytes reach are ever touched.
struct Stripe {
    int first = 0, end = 0;
    bool last = false;
    z_stream z{};
    bool open = false;
    std::unique_ptr<std::uint8_t[]> rows;  // the row before, the row and the filtered row
    std::unique_ptr<std::uint8_t[]> out;
    std::size_t capacity = 0, used = 0;
    uLong adler = 1;  // adler32 of the filtered rows, as zlib's trailer sums them
    bool ok = false;

    Stripe() = default;
    Stripe(const Stripe&) = delete;  // zlib's state points back at `z`
    Stripe& operator=(const Stripe&) = delete;
    ~Stripe() {
        if (open) deflateEnd(&z);
    }
};

// zlib's own buffers, written through here on the calling thread: fresh pages faulted in by the
// helpers all at once contend in the kernel, and cost them more than the writing does.
voidpf takeWritten(voidpf, uInt items, uInt size) {
    const std::size_t bytes = static_cast<std::size_t>(items) * size;
    void* p = std::malloc(bytes);
    if (p) std::memset(p, 0, bytes);
    return p;
}
void giveBack(voidpf, voidpf p) { std::free(p); }

bool prepare(const Source& source, Stripe& stripe) {
    stripe.z.zalloc = takeWritten;
    stripe.z.zfree = giveBack;
    // Fastest level and run-length matching, which suit drawn screens.
    if (deflateInit2(&stripe.z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return false;
    stripe.open = true;
    const std::size_t bytes = source.rowBytes();
    stripe.rows.reset(new std::uint8_t[3 * bytes + 1]);
    // Room for the rows as they are, plus the sync flush's few bytes.
    stripe.capacity = deflateBound(&stripe.z, (bytes + 1) * static_cast<uLong>(stripe.end - stripe.first)) + 64;
    stripe.out.reset(new std::uint8_t[stripe.capacity]);
    return true;
}

void deflateStripe(const Source& source, Stripe& stripe) {
    const std::size_t bytes = source.rowBytes();
    std::uint8_t* previous = stripe.rows.get();
    std::uint8_t* current = previous + bytes;
    std::uint8_t* filtered = current + bytes;
    if (stripe.first > 0) source.row(stripe.first - 1, previous);
    else std::memset(previous, 0, bytes);
    z_stream& z = stripe.z;
    z.next_out = stripe.out.get();
    z.avail_out = static_cast<uInt>(stripe.capacity);
    for (int y = stripe.first; y < stripe.end; ++y) {
        source.row(y, current);
        filtered[0] = kFilterUp;
        for (std::size_t i = 0; i < bytes; ++i) filtered[i + 1] = static_cast<std::uint8_t>(current[i] - previous[i]);
        stripe.adler = adler32(stripe.adler, filtered, static_cast<uInt>(bytes + 1));
        const int flush = y + 1 < stripe.end ? Z_NO_FLUSH : stripe.last ? Z_FINISH : Z_SYNC_FLUSH;
        z.next_in = filtered;
        z.avail_in = static_cast<uInt>(bytes + 1);
        const int status = deflate(&z, flush);
        // With room for the worst case, one call takes the row and, for a flush, puts all out.
        if (status == Z_STREAM_ERROR || z.avail_in != 0 || z.avail_out == 0 ||
            (flush == Z_FINISH && status != Z_STREAM_END))
            return;
        std::swap(previous, current);
    }
    stripe.used = stripe.capacity - z.avail_out;
    stripe.ok = true;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: length, type, data, then the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The file: signature, header, the stripes joined into one IDAT chunk, end.
std::vector<std::uint8_t> assemble(const Source& source, std::vector<Stripe>& stripes) {
    for (const auto& stripe : stripes)
        if (!stripe.ok) return {};
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(source.width));
    putBigEndian(header, static_cast<std::uint32_t>(source.height));
    // 8 bits a channel, RGB or RGBA, deflate, adaptive filters, not interlaced.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(source.withAlpha ? 6 : 2), 0, 0, 0});
    std::size_t deflated = 0;
    for (const auto& stripe : stripes) deflated += stripe.used;

    static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
    out.reserve(deflated + 64);
    putChunk(out, "IHDR", header);
    // The one IDAT chunk is written in place, the stripes let go as they are copied in.
    const std::size_t idat = out.size();
    putBigEndian(out, static_cast<std::uint32_t>(2 + deflated + 4));
    out.insert(out.end(), {'I', 'D', 'A', 'T', 0x78, 0x01});  // a zlib stream, 32 KB window, fastest level
    uLong adler = 1;
    for (auto& stripe : stripes) {
        out.insert(out.end(), stripe.out.get(), stripe.out.get() + stripe.used);
        stripe.out.reset();
        const auto rows = static_cast<std::size_t>(stripe.end - stripe.first);
        adler = adler32_combine(adler, stripe.adler, static_cast<z_off_t>((source.rowBytes() + 1) * rows));
    }
    putBigEndian(out, static_cast<std::uint32_t>(adler));
    putBigEndian(out,
                 static_cast<std::uint32_t>(crc32(0, out.data() + idat + 4, static_cast<uInt>(out.size() - idat - 4))));
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<std::uint8_t> writeQuickPng(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
    Source source{cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                  cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), false};
    if (!source.pixels || source.width <= 0 || source.height <= 0) return {};
    source.withAlpha =
        format == CAIRO_FORMAT_ARGB32 && !opaque(source.pixels, source.width, source.height, source.stride);

    // libpng deflates on one thread; a screen's worth of rows is written here in a few stripes at
    // once, which is most of the time a screenshot takes.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int count = std::clamp(source.height / kStripeRows, 1, std::min(kMostStripes, cores));
    try {
        std::vector<Stripe> stripes(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            stripes[i].first = source.height * i / count;
            stripes[i].end = source.height * (i + 1) / count;
            stripes[i].last = i + 1 == count;
            if (!prepare(source, stripes[i])) return {};
        }
        std::vector<std::thread> helpers;
        for (int i = 1; i < count; ++i) {
            try {
                helpers.emplace_back(deflateStripe, std::cref(source), std::ref(stripes[i]));
            } catch (const std::system_error&) {
                deflateStripe(source, stripes[i]);  // no thread to be had: this one does it
            }
        }
        deflateStripe(source, stripes[0]);
        for (auto& helper : helpers) helper.join();
        return assemble(source, stripes);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace platform
