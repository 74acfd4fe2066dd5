// Pictures decoded straight to the size they are shown: every kind of PNG averaged as the picture
// at its own size would be, a 4096 x 4096 one never held whole, and pictures kept in points as
// their own size.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "tests/support/LargePng.h"
#include "tests/support/TestProcess.h"

using platform::Bitmap;

namespace {

// Red, green and blue at every level across and down, the alpha (where the kind has one) falling
// to the right.
std::vector<std::uint8_t> pattern(int width, int height) {
    // Four bytes per pixel, row by row. The size_t cast keeps width * height * 4 from overflowing
    // int for large sides.
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
            // Red rises with x and green with y, each from 0 to just under 255, and blue mixes
            // both coordinates so neighbouring pixels differ. For width 25, alpha runs from 255 at
            // x 0 down to 255 - 24 * 200 / 25 = 63 at x 24.
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>((x * 37 + y * 91) % 256);
            p[3] = static_cast<std::uint8_t>(255 - x * 200 / width);
        }
    return rgba;
}

// libpng's own writer, for the kinds cairo does not write.
std::vector<std::uint8_t> simplePng(int width, int height, png_uint_32 format, const std::vector<std::uint8_t>& rgba) {
    // Repacks the straight RGBA samples of `rgba` into the channel count and sample width that
    // `format` asks for.
    const int channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
    const bool wide = format & PNG_FORMAT_FLAG_LINEAR;
    std::vector<std::uint8_t> samples;
    std::vector<std::uint16_t> wideSamples;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        std::uint8_t c[4] = {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
        // For one- or two-channel formats the alpha is moved into the second slot, so the
        // grey-and-alpha kind is written as grey, then alpha.
        if (channels <= 2) c[1] = c[3], c[0] = static_cast<std::uint8_t>((c[0] + c[1] + c[2]) / 3);
        for (int k = 0; k < channels; ++k) {
            samples.push_back(c[k]);
            // Multiplying by 257 maps 8-bit levels onto the full 16-bit range, since 255 * 257 =
            // 65535. Both sample vectors are filled, and `wide` picks which one is written.
            wideSamples.push_back(static_cast<std::uint16_t>(c[k] * 257));
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    const void* pixels = wide ? static_cast<const void*>(wideSamples.data()) : samples.data();
    png_alloc_size_t size = 0;
    // Given no buffer, libpng's simplified writer only reports in `size` how many bytes it needs.
    // The second call writes into a buffer of that size and may lower `size`, hence the resize.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
    std::vector<std::uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr)) << image.message;
    out.resize(size);
    return out;
}

struct Written {
    std::vector<std::uint8_t> bytes;
};
// libpng write callback: appends each chunk of output to the Written object passed to
// png_set_write_fn.
void putBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Written*>(png_get_io_ptr(png));
    out->bytes.insert(out->bytes.end(), data, data + length);
}
void noFlush(png_structp) {}

// An interlaced RGBA PNG, which the simple writer does not make.
std::vector<std::uint8_t> interlacedPng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    auto written = std::make_unique<Written>();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // Rows point straight into `rgba`. The const_cast only satisfies libpng's row type; the writer
    // only reads the rows.
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(&rgba[std::size_t(y) * width * 4]);
    // libpng reports errors by a longjmp back to here. The write structures are then freed and an
    // empty vector is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, written.get(), putBytes, noFlush);
    // Adam7 interlacing at 8 bits per RGBA sample is the kind the simple writer cannot produce.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return written->bytes;
}

// The premultiplied pixel words of a bitmap, as cairo holds them.
std::uint32_t word(const Bitmap& b, int x, int y) {
    // cairo requires a flush before its pixel data is read directly. Rows lie stride bytes apart,
    // which may be more than width * 4, so the offset uses the surface's stride.
    cairo_surface_flush(b.surface());
    const unsigned char* data = cairo_image_surface_get_data(b.surface());
    std::uint32_t w;
    std::memcpy(&w, data + std::ptrdiff_t(y) * cairo_image_surface_get_stride(b.surface()) + x * 4, 4);
    return w;
}

// Each pixel of `small` is the average of the pixels of `whole` it stands for (the picture cut
// into as even spans as whole pixels allow), premultiplied as cairo holds them, to a level.
void expectAverages(const Bitmap& whole, const Bitmap& small) {
    for (int oy = 0; oy < small.height(); ++oy)
        for (int ox = 0; ox < small.width(); ++ox) {
            // Integer division makes the spans tile the picture with no gaps or overlaps. For 25
            // pixels shown as 7, ox 0 takes 0..3 and ox 1 takes 3..7, so each span is 3 or 4 wide.
            const int x0 = ox * whole.width() / small.width(), x1 = (ox + 1) * whole.width() / small.width();
            const int y0 = oy * whole.height() / small.height(), y1 = (oy + 1) * whole.height() / small.height();
            double sum[4] = {};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int c = 0; c < 4; ++c) sum[c] += (word(whole, x, y) >> (c * 8)) & 0xff;
            const double n = double(x1 - x0) * (y1 - y0);
            for (int c = 0; c < 4; ++c) {
                const double got = (word(small, ox, oy) >> (c * 8)) & 0xff;
                // The tolerance of 1.01 allows a one-level rounding difference in each
                // premultiplied channel.
                ASSERT_NEAR(got, sum[c] / n, 1.01) << "pixel " << ox << "," << oy << " channel " << c;
            }
        }
}

TEST(ScaledDecode, EveryKindOfPngAveragesThePictureAtItsOwnSize) {
    const int width = 25, height = 17;
    const auto rgba = pattern(width, height);
    struct Kind {
        const char* name;
        std::vector<std::uint8_t> png;
    };
    // The RGBA kind is made by cairo from the same pattern, so all six kinds encode one picture
    // apart from what each format drops.
    auto withAlpha = Bitmap::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
            withAlpha->setPixel(x, y, {p[0], p[1], p[2], p[3]});
        }
    const Kind kinds[] = {
        {"RGBA, as cairo writes it", withAlpha->encodePNG()},
        {"RGB", simplePng(width, height, PNG_FORMAT_RGB, rgba)},
        {"grey", simplePng(width, height, PNG_FORMAT_GRAY, rgba)},
        {"grey and alpha", simplePng(width, height, PNG_FORMAT_GA, rgba)},
        {"16 bits a sample", simplePng(width, height, PNG_FORMAT_LINEAR_RGB, rgba)},
        {"interlaced", interlacedPng(width, height, rgba)},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto whole = Bitmap::decode(kind.png);
        ASSERT_TRUE(whole);
        // Spans of up to 4 pixels a side, every pixel of which is taken.
        for (const Bitmap::Size size :
             {Bitmap::Size{7, 5}, Bitmap::Size{13, 9}, Bitmap::Size{25, 5}, Bitmap::Size{8, 17}}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
            // Each scaled decode is compared with the full decode of the same bytes, so format
            // conversion cancels out and only the averaging is tested.
            auto small = Bitmap::decodeScaled(kind.png, size);
            ASSERT_TRUE(small);
            EXPECT_EQ(small->width(), size.width);
            EXPECT_EQ(small->height(), size.height);
            expectAverages(*whole, *small);
        }
    }
}

TEST(ScaledDecode, ALargePictureIsNeverHeldWhole) {
    const auto png = testing_support::largePng(4096, 4096, 0xff0000, 0x0000ff);
    const std::vector<std::uint8_t> bytes(png.begin(), png.end());
    // The compressed file stays under 100 KiB, while the whole decoded picture would be 4096 *
    // 4096 * 4 bytes, or 64 MiB.
    EXPECT_LT(bytes.size(), 100u * 1024);
    const auto before = Bitmap::liveBytes();
    Bitmap::resetPeakLiveBytes();
    auto small = Bitmap::decodeScaled(bytes, {160, 160});
    ASSERT_TRUE(small);
    // The peak since the reset may rise by at most the 160 * 160 * 4 = 102400 bytes of the result,
    // so no full-size bitmap was made during the decode.
    EXPECT_LE(Bitmap::peakLiveBytes() - before, small->byteCount()) << "only the small picture was ever made";
    // Row 79 is still red and row 80 is blue, so the two colours meet halfway down without being
    // blended at the line.
    EXPECT_EQ(small->pixel(0, 0), (Bitmap::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(small->pixel(159, 79), (Bitmap::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(small->pixel(0, 80), (Bitmap::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(small->pixel(159, 159), (Bitmap::Pixel{0, 0, 255, 255}));
}

TEST(ScaledDecode, WhatCannotBeDecodedAtASizeGivesNothing) {
    const auto png = testing_support::largePng(64, 64, 0x00ff00, 0x00ff00);
    const std::vector<std::uint8_t> bytes(png.begin(), png.end());
    ASSERT_TRUE(Bitmap::decodeScaled(bytes, {16, 16}));
    // A target wider than the picture's 64 pixels is refused, as is a zero side, so decodeScaled
    // never enlarges.
    EXPECT_FALSE(Bitmap::decodeScaled(bytes, {65, 16})) << "larger than the picture";
    EXPECT_FALSE(Bitmap::decodeScaled(bytes, {0, 16}));
    EXPECT_FALSE(Bitmap::decodeScaled(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 30), {16, 16}))
        << "cut short";
    auto corrupt = bytes;
    corrupt[bytes.size() / 2] ^= 0xff;
    EXPECT_FALSE(Bitmap::decodeScaled(corrupt, {16, 16}));
    auto huge = bytes;  // its header says 8192 x 4096
    // These are low bytes of the big-endian width and height in the PNG IHDR chunk, which start at
    // offsets 16 and 20. The higher bytes were already zero for 64, which is why declaredSize
    // reads 0x2000 and 0x1000.
    huge[18] = 0x20, huge[19] = 0x00, huge[22] = 0x10, huge[23] = 0x00;
    ASSERT_EQ(Bitmap::declaredSize(huge), (Bitmap::Size{8192, 4096}));
    EXPECT_FALSE(Bitmap::decodeScaled(huge, {16, 8})) << "more pixels than any picture may have";
}

TEST(ScaledDecode, FittingAndCovering) {
    struct Case {
        Bitmap::Size picture, box, fit, cover;
    };
    // Fit scales the whole picture into the box, and cover scales it to fill the box; neither
    // enlarges. For 4096 x 1024 in 160 x 160, fit scales by 160/4096 to 160 x 40 and cover scales
    // by 160/1024 to 640 x 160. 300 x 100 fits as 160 x 53, rounded down, and covers at its own
    // size, because 480 x 160 would be larger.
    const Case cases[] = {
        {{4096, 4096}, {160, 160}, {160, 160}, {160, 160}},  {{4096, 1024}, {160, 160}, {160, 40}, {640, 160}},
        {{1000, 4000}, {600, 800}, {200, 800}, {600, 2400}}, {{100, 80}, {160, 160}, {100, 80}, {100, 80}},
        {{300, 100}, {160, 160}, {160, 53}, {300, 100}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bitmap::fitting(c.picture, c.box), c.fit) << c.picture.width << "x" << c.picture.height;
        EXPECT_EQ(Bitmap::covering(c.picture, c.box), c.cover) << c.picture.width << "x" << c.picture.height;
    }
}

TEST(ScaledDecode, APictureForAViewIsHeldAtTheViewsPixelsAndKeepsItsOwnSizeInPoints) {
    testing_support::TestProcess process;
    const auto png = testing_support::largePng(1024, 512, 0xffffff, 0x000000);
    const std::vector<std::uint8_t> bytes(png.begin(), png.end());
    platform::ImageView view(platform::Rect{0, 0, 80, 80});
    view.setContentMode(platform::ContentMode::ScaleAspectFit);
    // 80 x 80 points at scale 2 is 160 x 160 pixels. Fitting 1024 x 512 into that gives 160 x 80,
    // while the image's size stays the picture's own 1024 x 512.
    EXPECT_EQ(view.shownSize(), (platform::ShownSize{{80, 80}, 2, true}));
    auto fitted = platform::Image::withData(bytes, view.shownSize());
    ASSERT_FALSE(fitted.isEmpty());
    EXPECT_EQ(fitted.bitmap()->width(), 160);
    EXPECT_EQ(fitted.bitmap()->height(), 80);
    EXPECT_EQ(fitted.size(), (platform::Size{1024, 512}));

    // ScaleToFill covers the 160 x 160 pixels instead: 1024 x 512 scaled by 160/512 is 320 x 160.
    view.setContentMode(platform::ContentMode::ScaleToFill);
    auto covering = platform::Image::withData(bytes, view.shownSize());
    EXPECT_EQ(covering.bitmap()->width(), 320);
    EXPECT_EQ(covering.bitmap()->height(), 160);
    EXPECT_EQ(covering.size(), (platform::Size{1024, 512}));

    // Smaller than the view: as it is. A view not laid out yet: the whole picture.
    platform::ImageView wide(platform::Rect{0, 0, 2000, 2000});
    // 2000 points at scale 2 is 4000 pixels, more than the picture has, so the picture is not
    // enlarged. The two bytes below are no PNG and give an empty image.
    EXPECT_EQ(platform::Image::withData(bytes, wide.shownSize()).bitmap()->width(), 1024);
    EXPECT_EQ(platform::Image::withData(bytes, platform::ImageView().shownSize()).bitmap()->width(), 1024);
    EXPECT_TRUE(platform::Image::withData(std::vector<std::uint8_t>{'n', 'o'}, view.shownSize()).isEmpty());
}

}  // namespace
