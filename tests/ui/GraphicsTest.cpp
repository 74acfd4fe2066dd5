/*
 * Tests Bitmap encoding and decoding, its size limit and its failure on damaged input, its turning
 * and scaling, drawing recorded by GraphicsContext and replayed through cairo, and the lookup and
 * caching of named pictures. The helper bitmaps quadrants and tallStriped give every pixel a known
 * value, so round trips can be checked pixel by pixel. PNG round trips must be exact at every
 * effort level, while JPEG ones are checked within a tolerance. Named pictures are written as PNG
 * files into the test process's home folder, which is then added to the ImageLibrary search path.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// Each quadrant is two pixels wide and one high. The bottom-right alpha of 128 checks that partial
// transparency survives.
std::shared_ptr<Bitmap> quadrants() {
    // Red top-left, green top-right, blue bottom-left, half-transparent white bottom-right.
    auto b = Bitmap::create(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            Bitmap::Pixel p = y == 0 ? (x < 2 ? Bitmap::Pixel{255, 0, 0, 255} : Bitmap::Pixel{0, 255, 0, 255})
                                     : (x < 2 ? Bitmap::Pixel{0, 0, 255, 255} : Bitmap::Pixel{255, 255, 255, 128});
            b->setPixel(x, y, p);
        }
    return b;
}

// A screen-sized picture is written in stripes: every row of each, the first ones filtered
// against the row before them, and the alpha of one pixel anywhere, must come back.
std::shared_ptr<Bitmap> tallStriped(bool oneTranslucentPixel) {
    // The casts below keep the low eight bits, so y*7+x wraps every 256 and rows keep changing
    // down all 1136 of them, while y/5 repeats each value over five rows.
    auto b = Bitmap::create(7, 1136);
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x)
            b->setPixel(x, y,
                        {static_cast<std::uint8_t>(y * 7 + x), static_cast<std::uint8_t>(y / 5),
                         static_cast<std::uint8_t>(x * 40), 255});
    // The one translucent pixel is the very last, so alpha must be kept even though every earlier
    // pixel is opaque.
    if (oneTranslucentPixel) b->setPixel(6, 1135, {10, 20, 30, 64});
    return b;
}

TEST(GraphicsTest, PngRoundTripKeepsEveryPixel) {
    auto opaque = Bitmap::create(3, 2);
    opaque->fill(0.2, 0.4, 0.6, 1.0);
    opaque->setPixel(1, 1, {255, 0, 128, 255});
    // The effort level must not change any decoded pixel.
    for (auto effort : {Bitmap::PngEffort::Smallest, Bitmap::PngEffort::Fastest}) {
        for (const auto& b : {quadrants(), opaque, tallStriped(false), tallStriped(true)}) {
            auto back = Bitmap::decode(b->encodePNG(effort));
            ASSERT_TRUE(back);
            ASSERT_EQ(back->width(), b->width());
            ASSERT_EQ(back->height(), b->height());
            for (int y = 0; y < b->height(); ++y)
                for (int x = 0; x < b->width(); ++x)
                    EXPECT_EQ(back->pixel(x, y), b->pixel(x, y)) << x << "," << y << " effort " << int(effort);
        }
    }
}

TEST(GraphicsTest, JpegRoundTripIsClose) {
    auto b = Bitmap::create(16, 16);
    b->fill(0.8, 0.2, 0.1, 1.0);
    auto jpeg = b->encodeJPEG(0.9);
    ASSERT_GT(jpeg.size(), 100u);
    auto back = Bitmap::decodeJPEG(jpeg);
    ASSERT_TRUE(back);
    auto p = back->pixel(8, 8);
    // 0.8, 0.2 and 0.1 of 255 are 204, 51 and 25.5, so expecting 26 within 4 allows for JPEG loss
    // and rounding.
    EXPECT_NEAR(p.r, 204, 4);
    EXPECT_NEAR(p.g, 51, 4);
    EXPECT_NEAR(p.b, 26, 4);
    EXPECT_EQ(p.a, 255);
}

// A one-channel JPEG (an 8x8 square of grey 200) comes out as opaque grey.
TEST(GraphicsTest, GreyJpegDecodesToOpaqueGrey) {
    const std::vector<std::uint8_t> grey = {
        0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01,
        0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x10, 0x0b, 0x0c, 0x0e, 0x0c, 0x0a, 0x10, 0x0e, 0x0d, 0x0e, 0x12,
        0x11, 0x10, 0x13, 0x18, 0x28, 0x1a, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1d, 0x28, 0x3a, 0x33, 0x3d,
        0x3c, 0x39, 0x33, 0x38, 0x37, 0x40, 0x48, 0x5c, 0x4e, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6d, 0x51,
        0x57, 0x5f, 0x62, 0x67, 0x68, 0x67, 0x3e, 0x4d, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5c, 0x65, 0x67, 0x63, 0xff,
        0xc0, 0x00, 0x0b, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0xff, 0xc4,
        0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x48, 0xff, 0xd9,
    };
    auto b = Bitmap::decodeJPEG(grey);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 8);
    // Two corners and one interior pixel are checked.
    for (auto [x, y] : {std::pair{0, 0}, {7, 7}, {3, 5}}) {
        auto p = b->pixel(x, y);
        EXPECT_NEAR(p.r, 200, 2);
        EXPECT_EQ(p.g, p.r);
        EXPECT_EQ(p.b, p.r);
        EXPECT_EQ(p.a, 255);
    }
}

TEST(GraphicsTest, CorruptOrForeignBytesDecodeToNothing) {
    auto png = quadrants()->encodePNG();
    // Half of a valid PNG, four bytes that start another format, no bytes at all, and a JPEG start
    // with no valid segments must each give null rather than a partial picture.
    std::vector<std::uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    EXPECT_EQ(Bitmap::decode(cut), nullptr);
    EXPECT_EQ(Bitmap::decode({'G', 'I', 'F', '8'}), nullptr);
    EXPECT_EQ(Bitmap::decode({}), nullptr);
    EXPECT_EQ(Bitmap::decodeJPEG({0xFF, 0xD8, 0xFF, 0x00, 0x01}), nullptr);
}

// A small file can declare a huge picture (a 780 KB PNG of 16384 x 16384 took 2.1 GB): the size in
// its header is judged before anything is decoded.
TEST(GraphicsTest, PicturesDeclaringMorePixelsThanTheLimitAreNotDecoded) {
    struct Case {
        const char* name;
        int width, height;
        bool jpeg;
        bool decoded;
    };
    const Case cases[] = {
        {"png at the limit", 4096, 4096, false, true},
        {"png one column more", 4097, 4096, false, false},
        {"jpeg one row more", 4096, 4097, true, false},
        {"long and thin png", 16384, 2, false, true},
    };
    for (const auto& c : cases) {
        // Blank bitmaps compress to little, so each file stays under 2u << 20 = 2,097,152 bytes
        // whatever size it declares. Bitmap::decode is used below for both formats.
        auto bytes = c.jpeg ? Bitmap::create(c.width, c.height)->encodeJPEG(0.5) : Bitmap::create(c.width, c.height)->encodePNG();
        ASSERT_FALSE(bytes.empty()) << c.name;
        EXPECT_LT(bytes.size(), 2u << 20) << c.name << ": the file itself is small";
        auto back = Bitmap::decode(bytes);
        // 4096 x 4096 = 16,777,216 pixels passes, and one more column or row fails, yet 16384 x 2
        // passes. So the limit is on width times height, not on either side.
        EXPECT_EQ(back != nullptr, c.decoded) << c.name;
        if (back) {
            EXPECT_EQ(back->width(), c.width) << c.name;
        }
    }
}

// A picture broken off or damaged part-way through its pixels is no picture (not one with a grey or
// garbled part), and failing leaves nothing behind (the sanitizers' leak check runs on exit).
TEST(GraphicsTest, AJpegCorruptedMidStreamFailsCleanly) {
    auto b = Bitmap::create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            b->setPixel(x, y,
                        {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                         static_cast<std::uint8_t>((x * y) % 256), 255});
    const auto jpeg = b->encodeJPEG(0.9);
    ASSERT_TRUE(Bitmap::decodeJPEG(jpeg));
    const auto middle = static_cast<long>(jpeg.size() / 2);

    std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + middle);
    EXPECT_EQ(Bitmap::decodeJPEG(truncated), nullptr);
    auto flipped = jpeg;
    // XOR with a fixed value changes all 16 bytes from the middle, while the file's length and
    // start stay intact.
    for (long i = middle; i < middle + 16; ++i) flipped[static_cast<std::size_t>(i)] ^= 0x5A;
    EXPECT_EQ(Bitmap::decodeJPEG(flipped), nullptr);
}

TEST(GraphicsTest, QuarterTurnsAreExactAndScalingResamples) {
    auto b = quadrants();
    auto turned = b->rotated(M_PI / 2);  // clockwise: the bottom-left corner comes to the top-left
    ASSERT_EQ(turned->width(), 2);
    ASSERT_EQ(turned->height(), 4);
    // A clockwise quarter turn of 4x2 gives 2x4. Its top-left is the old bottom-left (blue), and
    // the pixel to its right is the old top-left (red).
    EXPECT_EQ(turned->pixel(0, 0), (Bitmap::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(turned->pixel(1, 0), (Bitmap::Pixel{255, 0, 0, 255}));
    // Doubled in both directions, the top-left corner is still red.
    auto big = b->scaled(8, 4);
    EXPECT_EQ(big->width(), 8);
    EXPECT_EQ(big->pixel(0, 0), (Bitmap::Pixel{255, 0, 0, 255}));
}

TEST(GraphicsTest, RecordedDrawingReplaysOntoABitmap) {
    GraphicsContext ctx;
    ctx.setStrokeColor(1, 1, 1, 1);
    ctx.setLineWidth(2);
    // A full circle around (10, 10) with radius 8, from -pi/2 to 3pi/2. The true flag is recorded
    // as 1 in the values.
    ctx.addArc(10, 10, 8, -M_PI / 2, 3 * M_PI / 2, true);
    ctx.strokePath();
    ASSERT_EQ(ctx.operations(GraphicsContext::Op::Arc).size(), 1u);
    EXPECT_EQ(ctx.operations(GraphicsContext::Op::Arc)[0].values,
              (std::vector<double>{10, 10, 8, -M_PI / 2, 3 * M_PI / 2, 1}));
    // The replay draws into a 20x20 cairo surface, where (10, 2) lies exactly the radius of 8
    // above the centre.
    auto b = Bitmap::create(20, 20);
    b->draw([&](cairo_t* cr) { ctx.replay(cr); });
    EXPECT_GT(b->pixel(10, 2).a, 200);  // on the ring
    EXPECT_EQ(b->pixel(10, 10).a, 0);   // the middle stays empty
}

TEST(GraphicsTest, NamedPicturesAreFoundWithAndWithoutTheirExtension) {
    testing_support::TestProcess process;
    auto folder = process.home() / "pictures";
    std::filesystem::create_directories(folder);
    auto png = quadrants()->encodePNG();
    std::FILE* f = std::fopen((folder / "ui_test_quadrants.png").c_str(), "wb");
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
    ImageLibrary::shared()->addSearchPath(folder);
    // The picture is found with and without .png, and its size comes from the decoded file.
    EXPECT_FALSE(Image::named("ui_test_quadrants").isEmpty());
    EXPECT_FALSE(Image::named("ui_test_quadrants.png").isEmpty());
    EXPECT_EQ(Image::named("ui_test_quadrants").size(), (Size{4, 2}));
    auto missing = Image::named("no_such_picture");
    EXPECT_TRUE(missing.isEmpty());
    // A missing picture is empty but keeps the name that was asked for.
    EXPECT_EQ(missing.name(), "no_such_picture");
    // A name that climbs out of the search folder is not found.
    EXPECT_TRUE(Image::named("../etc/passwd").isEmpty());
}

}  // namespace

TEST(GraphicsTest, NamedPicturesStayWhileShownAndTheCacheKeepsOnlyRecentSmallOnes) {
    testing_support::TestProcess process;
    auto folder = process.home() / "pictures";
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, int side) {
        auto png = Bitmap::create(side, side)->encodePNG();
        std::FILE* f = std::fopen((folder / (name + ".png")).c_str(), "wb");
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
        // Returns the decoded size at four bytes per pixel: 100*100*4 = 40000 for each small
        // picture.
        return static_cast<std::size_t>(side) * side * 4;
    };
    const std::size_t smallBytes = write("small", 100);
    // Eight more small pictures than the budget holds, so loading them all must push older ones
    // out.
    const int smallCount = static_cast<int>(ImageLibrary::kKeptBytes / smallBytes) + 8;
    for (int i = 0; i < smallCount; ++i) write("small_" + std::to_string(i), 100);
    // 640*640*4 = 1,638,400 bytes. keptBytes of 0 below shows this picture is not kept once
    // nothing shows it.
    write("full_screen", 640);
    auto library = ImageLibrary::shared();
    library->addSearchPath(folder);

    // A large picture is the same picture while a view shows it, and goes with the last view.
    auto shown = Image::named("full_screen");
    // While shown, the library returns the same bitmap object rather than decoding the file again.
    EXPECT_EQ(Image::named("full_screen").bitmap(), shown.bitmap());
    std::weak_ptr<const Bitmap> large = shown.bitmap();
    // Dropping the last Image drops the bitmap, so the library keeps no strong reference to it.
    shown = Image();
    EXPECT_TRUE(large.expired());
    EXPECT_EQ(library->keptBytes(), 0u);

    // A small one stays in the cache when nothing shows it...
    std::weak_ptr<const Bitmap> small = Image::named("small").bitmap();
    EXPECT_FALSE(small.expired());
    // ...until newer ones push it out; one still shown is found again all the same.
    auto held = Image::named("small_0");
    for (int i = 1; i < smallCount; ++i) Image::named("small_" + std::to_string(i));
    EXPECT_LE(library->keptBytes(), ImageLibrary::kKeptBytes);
    // small, loaded before all the others, has been pushed out of the cache.
    EXPECT_TRUE(small.expired());
    EXPECT_EQ(Image::named("small_0").bitmap(), held.bitmap());
    EXPECT_EQ(Image::named("small").name(), "small");
    EXPECT_FALSE(Image::named("small").isEmpty()) << "a picture that went is decoded again";
}
