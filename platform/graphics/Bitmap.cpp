/*
 * Decodes PNG and JPEG bytes into ARGB32 cairo surfaces wrapped in Bitmap, encodes them back, and
 * scales, rotates and edits their pixels. Each decode first reads the size the header declares and
 * refuses anything past kMaxSide on a side or kMaxDecodedPixels in all, then adds those declared
 * pixels to a process-wide tally. Each Bitmap adds its bytes to a live total when made and takes
 * them off when destroyed. JPEG work runs through libjpeg inside setjmp-guarded helpers whose
 * state lives in heap structs the caller owns; PNG work goes through cairo's stream reader and
 * writer over a byte vector.
 */
#include "platform/graphics/Bitmap.h"

#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/foundation/FileManager.h"
#include "platform/graphics/PngReader.h"
#include "platform/graphics/QuickPng.h"

namespace platform {
namespace {

// The largest side any surface here may have, for created, decoded and scaled bitmaps alike;
// kMaxDecodedPixels limits the area on its own, so 16384x1024 passes both checks while 16384x16384
// fails the area check.
constexpr int kMaxSide = 16384;

// Atomics because bitmaps are made and destroyed on any thread; the peak is raised only in addLive
// and lowered only by resetPeakLiveBytes.
std::atomic<std::size_t> gLiveBytes{0};
std::atomic<std::size_t> gPeakLiveBytes{0};
std::atomic<std::uint64_t> gDecodedPixels{0};

// Adds to the live total, then raises the peak to the new total unless another thread already
// stored one at least as high; compare_exchange_weak reloads `peak` on each failure, so the loop
// ends once the peak is no lower than `now`.
void addLive(std::size_t bytes) {
    const std::size_t now = gLiveBytes.fetch_add(bytes) + bytes;
    std::size_t peak = gPeakLiveBytes.load();
    while (now > peak && !gPeakLiveBytes.compare_exchange_weak(peak, now)) {
    }
}

// Counts a picture's declared size, not the size it is decoded at; callers check decodable()
// first, so the product of two sides stays far inside 64 bits.
void countDecoded(std::uint64_t width, std::uint64_t height) { gDecodedPixels += width * height; }

// A picture is judged by the size its header declares, before a byte is decoded: a small file
// can declare a huge picture.
bool decodable(std::uint64_t width, std::uint64_t height) {
    // The product is only formed once both sides are at most 16384, by short-circuit, so it cannot
    // overflow. Example: 5000x3000 is 15,000,000 pixels, under 16,777,216, and decodes; 5000x4000
    // is 20,000,000 and is refused.
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= Bitmap::kMaxDecodedPixels;
}

// A PNG's size, from its first chunk, which must be IHDR.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngHeaderSize(const std::vector<std::uint8_t>& b) {
    // The 8-byte signature, then the first chunk's 4-byte length and 4-byte type, put the type at
    // offset 12 and the big-endian width and height at 16 and 20, so 24 bytes are the fewest that
    // hold them.
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    auto big = [&](std::size_t at) {
        return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
               std::uint32_t(b[at + 3]);
    };
    // Width then height; zero or huge values pass through unchanged and are judged by the caller.
    return std::pair(big(16), big(20));
}

bool pngSizeIsDecodable(const std::vector<std::uint8_t>& b) {
    auto size = pngHeaderSize(b);
    return size && decodable(size->first, size->second);
}

bool isPNG(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
// Only the start-of-image marker and the first byte of the next marker are checked; the rest is
// left to libjpeg.
bool isJPEG(const std::vector<std::uint8_t>& b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

struct ReadCursor {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset = 0;
};

// cairo's read callback: serves each request from the vector at the cursor and fails the whole
// read when the data runs out, rather than handing back a short chunk.
cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* c = static_cast<ReadCursor*>(closure);
    if (c->offset + length > c->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, c->bytes->data() + c->offset, length);
    c->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// cairo's write callback: appends every chunk to the vector passed as closure and never reports
// failure.
cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// libjpeg gives up by jumping out of its calls (longjmp), past any destructor on the way. So the
// functions that hold the setjmp keep nothing that needs one: the state of a read or a write is
// plain data on the heap, owned and cleaned up by the caller, which the jump never crosses.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
// Installed as error_exit: jumps back to the setjmp in readJpeg, readJpegHeader or writeJpeg,
// which then return false. The cast holds because mgr is JpegError's first member.
[[noreturn]] void jpegFail(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(err->jump, 1);
}
// A warning (level -1) means corrupt or missing data: a picture with a grey or garbled part is no
// picture. Trace messages are dropped.
void jpegWarn(j_common_ptr info, int level) {
    if (level < 0) jpegFail(info);
}
// Must run before jpeg_create_decompress or jpeg_create_compress, as libjpeg needs info.err (the
// slot passed here) set before creation.
void quietErrors(JpegError& err, jpeg_error_mgr*& slot) {
    slot = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegWarn;
}

// std::make_unique<JpegRead>() value-initialises it, so created starts false and surface null; the
// destructor then frees only what a read got as far as making, wherever the jump left off.
struct JpegRead {
    jpeg_decompress_struct info;
    JpegError err;
    bool created;
    cairo_surface_t* surface;
    ~JpegRead() {
        if (created) jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
    }
};

// Decodes `bytes` into r->surface, at 1/2, 1/4 or 1/8 of its size where that still covers
// `atLeast` (the decoder then skips the detail); false when libjpeg gives up or finds the data corrupt.
bool readJpeg(JpegRead* r, const std::uint8_t* bytes, std::size_t size, Bitmap::Size atLeast = {}) {
    // A nonzero return means jpegFail jumped back; the cleanup is left to ~JpegRead in the caller.
    if (setjmp(r->err.jump)) return false;
    jpeg_create_decompress(&r->info);
    r->created = true;
    jpeg_mem_src(&r->info, bytes, static_cast<unsigned long>(size));
    // The declared size is judged before any pixel memory is taken.
    if (jpeg_read_header(&r->info, TRUE) != JPEG_HEADER_OK || !decodable(r->info.image_width, r->info.image_height))
        return false;
    countDecoded(r->info.image_width, r->info.image_height);
    // Tries 1/8, then 1/4, then 1/2 and keeps the first that still covers atLeast, which is the
    // smallest. Example: 4000x3000 with atLeast 1000x750 gives 500 wide at 1/8, too small, then
    // 1000x750 at 1/4, which is chosen. With atLeast left at zero no scale is set.
    for (unsigned denom = 8; denom > 1; denom /= 2) {
        if (atLeast.width > 0 && r->info.image_width / denom >= unsigned(atLeast.width) &&
            r->info.image_height / denom >= unsigned(atLeast.height)) {
            r->info.scale_num = 1;
            r->info.scale_denom = denom;
            break;
        }
    }
    // Straight into the surface's rows, as cairo keeps them: 0xAARRGGBB words, the alpha opaque.
    r->info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&r->info);
    const int w = static_cast<int>(r->info.output_width), h = static_cast<int>(r->info.output_height);
    // Four output components confirm the extended colour space took effect, so each scanline fills
    // exactly one row of 32-bit pixels.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || r->info.output_components != 4) return false;
    r->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(r->surface) != CAIRO_STATUS_SUCCESS) return false;
    // The surface is flushed before its memory is written directly and marked dirty afterwards, as
    // cairo requires around direct access.
    cairo_surface_flush(r->surface);
    const int stride = cairo_image_surface_get_stride(r->surface);
    unsigned char* pixels = cairo_image_surface_get_data(r->surface);
    // Each scanline goes straight into its row at output_scanline times stride, so no separate
    // decode buffer is needed.
    while (r->info.output_scanline < r->info.output_height) {
        JSAMPROW rows[1] = {pixels + static_cast<std::ptrdiff_t>(r->info.output_scanline) * stride};
        jpeg_read_scanlines(&r->info, rows, 1);
    }
    jpeg_finish_decompress(&r->info);
    cairo_surface_mark_dirty(r->surface);
    return true;
}

// The surface of a JPEG decoded as readJpeg() does, the caller's to destroy; null when it cannot be read.
cairo_surface_t* jpegSurface(const std::vector<std::uint8_t>& bytes, Bitmap::Size atLeast = {}) {
    // Held on the heap, so the state is not part of the frame the longjmp crosses; unique_ptr
    // frees it once this returns.
    auto read = std::make_unique<JpegRead>();
    quietErrors(read->err, read->info.err);
    if (!readJpeg(read.get(), bytes.data(), bytes.size(), atLeast)) return nullptr;
    // The surface is taken out so ~JpegRead leaves it to the caller.
    return std::exchange(read->surface, nullptr);
}

// Stops after the header, so the size comes back without decoding and without the size limit.
bool readJpegHeader(JpegRead* r, const std::uint8_t* bytes, std::size_t size) {
    if (setjmp(r->err.jump)) return false;
    jpeg_create_decompress(&r->info);
    r->created = true;
    jpeg_mem_src(&r->info, bytes, static_cast<unsigned long>(size));
    return jpeg_read_header(&r->info, TRUE) == JPEG_HEADER_OK;
}

// Zero-initialised through make_unique like JpegRead; buffer is allocated by libjpeg's memory
// destination and line by writeJpeg, and both are released with std::free.
struct JpegWrite {
    jpeg_compress_struct info;
    JpegError err;
    bool created;
    unsigned char* buffer;
    unsigned long size;
    JSAMPLE* line;
    ~JpegWrite() {
        if (created) jpeg_destroy_compress(&info);
        std::free(buffer);
        std::free(line);
    }
};

// Encodes `surface` (premultiplied: the picture over black) into w->buffer; false when libjpeg gives up.
bool writeJpeg(JpegWrite* w, cairo_surface_t* surface, int quality) {
    if (setjmp(w->err.jump)) return false;
    jpeg_create_compress(&w->info);
    w->created = true;
    jpeg_mem_dest(&w->info, &w->buffer, &w->size);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    w->info.image_width = static_cast<JDIMENSION>(width);
    w->info.image_height = static_cast<JDIMENSION>(height);
    // Three bytes per pixel; the alpha channel is not written.
    w->info.input_components = 3;
    w->info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&w->info);
    jpeg_set_quality(&w->info, quality, TRUE);
    w->line = static_cast<JSAMPLE*>(std::malloc(static_cast<std::size_t>(width) * 3));
    if (!w->line) return false;
    jpeg_start_compress(&w->info, TRUE);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    while (w->info.next_scanline < w->info.image_height) {
        // Channels are read as stored, still premultiplied: a half-transparent pure red stored as
        // 0x80800000 gives R = 0x80, red at half strength over black.
        auto* src = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<int>(w->info.next_scanline) * stride);
        for (int x = 0; x < width; ++x) {
            w->line[x * 3] = static_cast<JSAMPLE>((src[x] >> 16) & 0xFF);
            w->line[x * 3 + 1] = static_cast<JSAMPLE>((src[x] >> 8) & 0xFF);
            w->line[x * 3 + 2] = static_cast<JSAMPLE>(src[x] & 0xFF);
        }
        JSAMPROW rows[1] = {w->line};
        jpeg_write_scanlines(&w->info, rows, 1);
    }
    jpeg_finish_compress(&w->info);
    return true;
}

// The start of row y as 32-bit words; the stride can exceed width*4, so rows are reached only
// through it.
std::uint32_t* row(cairo_surface_t* s, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}

}  // namespace

// Takes ownership of the surface, which the destructor destroys, and counts its bytes as live.
Bitmap::Bitmap(cairo_surface_t* surface)
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)) {
    addLive(byteCount());
}

Bitmap::~Bitmap() {
    // Subtracts the same byteCount the constructor added, since width_ and height_ never change.
    gLiveBytes -= byteCount();
    cairo_surface_destroy(surface_);
}

std::size_t Bitmap::liveBytes() { return gLiveBytes.load(); }
std::size_t Bitmap::peakLiveBytes() { return gPeakLiveBytes.load(); }
// Starts a new measurement from the present total, not from zero.
void Bitmap::resetPeakLiveBytes() { gPeakLiveBytes = gLiveBytes.load(); }
std::uint64_t Bitmap::decodedPixels() { return gDecodedPixels.load(); }

// Sizes are checked before cairo is asked; a failed cairo surface is an error object that must
// still be destroyed.
std::shared_ptr<Bitmap> Bitmap::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return std::shared_ptr<Bitmap>(new Bitmap(s));
}

std::shared_ptr<Bitmap> Bitmap::decode(const std::vector<std::uint8_t>& bytes) {
    if (isPNG(bytes)) return decodePNG(bytes);
    if (isJPEG(bytes)) return decodeJPEG(bytes);
    return nullptr;
}

std::shared_ptr<Bitmap> Bitmap::decodePNG(const std::vector<std::uint8_t>& bytes) {
    // The limits apply before cairo reads a byte; pngSizeIsDecodable succeeded only if the header
    // size was read, so `declared` holds a value.
    if (!isPNG(bytes) || !pngSizeIsDecodable(bytes)) return nullptr;
    const auto declared = pngHeaderSize(bytes);
    countDecoded(declared->first, declared->second);
    ReadCursor cursor{&bytes};
    // cairo decodes the whole picture at its own size here.
    cairo_surface_t* png = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return nullptr;
    }
    int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    // Cairo may hand back RGB24 or A8; every Bitmap is ARGB32.
    auto out = create(w, h);
    if (!out) {
        cairo_surface_destroy(png);
        return nullptr;
    }
    // SOURCE makes the PNG's pixels replace the transparent ones of `out`, so whatever format
    // cairo returned ends up as ARGB32.
    out->draw([&](cairo_t* cr) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, png, 0, 0);
        cairo_paint(cr);
    });
    cairo_surface_destroy(png);
    return out;
}

std::shared_ptr<Bitmap> Bitmap::decodeJPEG(const std::vector<std::uint8_t>& bytes) {
    // The size limit is applied inside readJpeg, once the header is read.
    cairo_surface_t* surface = isJPEG(bytes) ? jpegSurface(bytes) : nullptr;
    return surface ? std::shared_ptr<Bitmap>(new Bitmap(surface)) : nullptr;
}

std::optional<Bitmap::Size> Bitmap::declaredSize(const std::vector<std::uint8_t>& bytes) {
    if (isPNG(bytes)) {
        auto size = pngHeaderSize(bytes);
        // Sides above 0x7FFFFFFF would not fit in an int, and zero sides are refused too. Unlike
        // decode(), no size limit applies, so a header may declare more than decoding accepts.
        if (!size || size->first == 0 || size->second == 0 || size->first > 0x7FFFFFFF || size->second > 0x7FFFFFFF)
            return std::nullopt;
        return Size{int(size->first), int(size->second)};
    }
    if (!isJPEG(bytes)) return std::nullopt;
    auto read = std::make_unique<JpegRead>();
    quietErrors(read->err, read->info.err);
    if (!readJpegHeader(read.get(), bytes.data(), bytes.size())) return std::nullopt;
    // JPEG sides are 16-bit values, so the casts to int hold.
    return Size{int(read->info.image_width), int(read->info.image_height)};
}

// Example: 4000x3000 within 1000x1000 gives scale min(1, 0.25, 0.333) = 0.25 and 1000x750. Sides
// round down but never below 1, so 10000x10 within 100x100 gives 100x1, not 100x0.
Bitmap::Size Bitmap::fitting(Size size, Size within) {
    if (size.width <= 0 || size.height <= 0) return {0, 0};
    double scale = std::min({1.0, double(within.width) / size.width, double(within.height) / size.height});
    if (scale >= 1.0) return size;
    return {std::max(1, static_cast<int>(size.width * scale)), std::max(1, static_cast<int>(size.height * scale))};
}

// The larger ratio keeps both sides at least the box's. Example: 4000x3000 over 1000x1000 gives
// scale 1/3 and 1334x1000. Sides round up; the 1e-9 stops a product such as 3000 times 1000/3000,
// which floating point may leave a hair above 1000, from becoming 1001.
Bitmap::Size Bitmap::covering(Size size, Size box) {
    if (size.width <= 0 || size.height <= 0) return {0, 0};
    double scale = std::min(1.0, std::max(double(box.width) / size.width, double(box.height) / size.height));
    if (scale >= 1.0) return size;
    return {std::clamp(static_cast<int>(std::ceil(size.width * scale - 1e-9)), 1, size.width),
            std::clamp(static_cast<int>(std::ceil(size.height * scale - 1e-9)), 1, size.height)};
}

// A bound with a non-positive side gives none rather than a zero size.
std::shared_ptr<Bitmap> Bitmap::decode(const std::vector<std::uint8_t>& bytes, Size within) {
    auto declared = declaredSize(bytes);
    if (!declared || within.width <= 0 || within.height <= 0) return nullptr;
    return decodeScaled(bytes, fitting(*declared, within));
}

std::shared_ptr<Bitmap> Bitmap::decodeScaled(const std::vector<std::uint8_t>& bytes, Size size) {
    auto declared = declaredSize(bytes);
    // A side larger than the picture is refused, not upscaled.
    if (!declared || size.width <= 0 || size.height <= 0 || size.width > declared->width ||
        size.height > declared->height)
        return nullptr;
    // At the picture's own size the plain decoder is used, and it does its own counting.
    if (size == *declared) return decode(bytes);
    if (isPNG(bytes)) {
        // declaredSize() applies no size limit, so it is checked here before decoding.
        if (!pngSizeIsDecodable(bytes)) return nullptr;
        countDecoded(declared->width, declared->height);
        cairo_surface_t* surface =
            readPngScaled(bytes.data(), bytes.size(), size.width, size.height, kMaxDecodedPixels);
        return surface ? std::shared_ptr<Bitmap>(new Bitmap(surface)) : nullptr;
    }
    // declaredSize() only succeeds for PNG or JPEG, so these bytes are a JPEG; jpegSurface decodes
    // at the smallest of 1/8, 1/4 or 1/2 that still covers `size`, counting the full size.
    cairo_surface_t* surface = jpegSurface(bytes, size);
    if (!surface) return nullptr;
    auto part = std::shared_ptr<Bitmap>(new Bitmap(surface));
    // Example: 4000x3000 to 1000x750 comes out of the decoder at that size; to 900x600 the 1/4
    // result of 1000x750 is scaled down once more.
    if (part->width() == size.width && part->height() == size.height) return part;
    return part->scaled(size.width, size.height);
}

std::shared_ptr<Bitmap> Bitmap::fromFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error code is not passed on; any failure to read ends in none.
    auto bytes = FileManager::readFile(path, error, kMaxFileBytes);
    if (!bytes) return nullptr;
    return decode(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
}

Bitmap::Pixel Bitmap::pixel(int x, int y) const {
    // Outside the picture a transparent black pixel comes back instead of a read past the rows.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    cairo_surface_flush(surface_);
    std::uint32_t v = row(surface_, y)[x];
    Pixel p;
    p.a = static_cast<std::uint8_t>(v >> 24);
    // Undoes premultiplication with rounding: alpha 128 and a stored 64 give (64*255+64)/128 =
    // 128. A fully transparent pixel has no colour to recover, so 0; min caps stored values that
    // exceed the alpha.
    auto un = [&](std::uint32_t c) -> std::uint8_t {
        if (p.a == 0) return 0;
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + p.a / 2) / p.a));
    };
    p.r = un((v >> 16) & 0xFF);
    p.g = un((v >> 8) & 0xFF);
    p.b = un(v & 0xFF);
    return p;
}

void Bitmap::setPixel(int x, int y, Pixel p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cairo_surface_flush(surface_);
    // Premultiplies with rounding: red 255 at alpha 128 gives (255*128+127)/255 = 128, so the word
    // stored is 0x80800000.
    auto pre = [&](std::uint8_t c) -> std::uint32_t { return (std::uint32_t(c) * p.a + 127) / 255; };
    row(surface_, y)[x] = (std::uint32_t(p.a) << 24) | (pre(p.r) << 16) | (pre(p.g) << 8) | pre(p.b);
    cairo_surface_mark_dirty(surface_);
}

void Bitmap::fill(double r, double g, double b, double a) {
    // SOURCE makes the colour replace the pixels rather than blend over them, so alpha 0 clears
    // the bitmap.
    draw([&](cairo_t* cr) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, r, g, b, a);
        cairo_paint(cr);
    });
}

// Flushes before, so direct writes are seen, and after, so the pixels can be read directly again;
// the painter gets a fresh context that is destroyed when it returns.
void Bitmap::draw(const std::function<void(cairo_t*)>& painter) {
    cairo_surface_flush(surface_);
    cairo_t* cr = cairo_create(surface_);
    painter(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

// The same size makes scaled() use the NEAREST filter, so the copy matches pixel for pixel.
std::shared_ptr<Bitmap> Bitmap::copy() const { return scaled(width_, height_); }

std::shared_ptr<Bitmap> Bitmap::scaled(int width, int height) const {
    auto out = create(width, height);
    if (!out) return nullptr;
    out->draw([&](cairo_t* cr) {
        // Example: 200x100 to 100x100 scales x by 0.5 and leaves y at 1.
        cairo_scale(cr, double(width) / width_, double(height) / height_);
        cairo_set_source_surface(cr, surface_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 width == width_ && height == height_ ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        // PAD repeats edge pixels past the source bounds, so filtering at the border does not
        // blend in transparency.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        // SOURCE copies transparent pixels as they are instead of drawing over the new bitmap.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
    return out;
}

std::shared_ptr<Bitmap> Bitmap::rotated(double radians) const {
    // A quarter turn is detected to within 1e-9 of a turn; cos and sin then round to -1, 0 or 1,
    // so sizes come out whole and NEAREST moves pixels exactly.
    double turns = radians / (M_PI / 2);
    bool quarter = std::fabs(turns - std::round(turns)) < 1e-9;
    double c = std::cos(radians), s = std::sin(radians);
    if (quarter) {
        c = std::round(c);
        s = std::round(s);
    }
    // The bounding box of the turned rectangle. Example: 100x50 by pi/2 gives 50x100; by pi/4 both
    // sides are ceil(70.71 + 35.36) = 107.
    int w = static_cast<int>(std::ceil(std::fabs(width_ * c) + std::fabs(height_ * s) - 1e-9));
    int h = static_cast<int>(std::ceil(std::fabs(width_ * s) + std::fabs(height_ * c) - 1e-9));
    auto out = create(w, h);
    if (!out) return nullptr;
    out->draw([&](cairo_t* cr) {
        cairo_matrix_t m;
        // Maps source points centred on the origin by x' = c*x - s*y, y' = s*x + c*y, then moves
        // them to the canvas centre; with y growing down, a positive angle turns clockwise on
        // screen. The corners left uncovered stay transparent.
        cairo_matrix_init(&m, c, s, -s, c, w / 2.0, h / 2.0);
        cairo_set_matrix(cr, &m);
        cairo_translate(cr, -width_ / 2.0, -height_ / 2.0);
        cairo_set_source_surface(cr, surface_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), quarter ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    });
    return out;
}

std::vector<std::uint8_t> Bitmap::encodePNG(PngEffort effort) const {
    // The fast encoder's output is returned as it stands.
    if (effort == PngEffort::Fastest) return writeQuickPng(surface_);
    std::vector<std::uint8_t> out;
    cairo_surface_flush(surface_);
    // A failed write leaves no partial file: the vector is emptied.
    if (cairo_surface_write_to_png_stream(surface_, writeChunk, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    return out;
}

std::vector<std::uint8_t> Bitmap::encodeJPEG(double quality) const {
    cairo_surface_flush(surface_);
    auto write = std::make_unique<JpegWrite>();
    quietErrors(write->err, write->info.err);
    // Clamped to 0..1, then mapped to libjpeg's 0..100 and rounded: 0.5 gives 50, and 0.004 gives
    // 0, raised to 1 below.
    const int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    if (!writeJpeg(write.get(), surface_, std::max(q, 1))) return {};
    // The bytes are copied out before ~JpegWrite frees libjpeg's buffer; an empty result means
    // encoding failed.
    return std::vector<std::uint8_t>(write->buffer, write->buffer + write->size);
}

}  // namespace platform
