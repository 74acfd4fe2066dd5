#include "util/ImageRotation.h"

#include <gtest/gtest.h>

namespace {

using Pixel = platform::Bitmap::Pixel;

// Every pixel of its own colour, so a pixel's new place tells where it came from.
std::shared_ptr<platform::Bitmap> numbered(int w, int h) {
    auto bitmap = platform::Bitmap::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap->setPixel(x, y, {std::uint8_t(40 * x), std::uint8_t(60 * y), 200, 255});
    return bitmap;
}

Pixel at(const platform::Image& image, int x, int y) { return image.bitmap()->pixel(x, y); }

TEST(ImageRotationTest, ZeroDegreesGivesThePictureBack) {
    auto source = numbered(3, 2);
    const auto turned = imageRotatedByDegrees(platform::Image::withBitmap(source, 2.0), 0);
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_EQ(turned.scale(), 1.0);
    EXPECT_EQ(turned.size(), (platform::Size{3, 2}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(turned, x, y), source->pixel(x, y)) << x << "," << y;
}

TEST(ImageRotationTest, HalfTurnKeepsTheSize) {
    auto source = numbered(3, 2);
    const auto turned = imageRotatedByDegrees(platform::Image::withBitmap(source), 180);
    EXPECT_EQ(turned.size(), (platform::Size{3, 2}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(turned, x, y), source->pixel(2 - x, 1 - y)) << x << "," << y;
}

TEST(ImageRotationTest, QuarterTurnIsClockwise) {
    auto source = numbered(4, 4);
    const auto turned = imageRotatedByDegrees(platform::Image::withBitmap(source), 90);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(turned, x, y), source->pixel(y, 3 - x)) << x << "," << y;
    // And the other way round for a negative angle: the top-right corner comes to the top-left.
    EXPECT_EQ(at(imageRotatedByDegrees(platform::Image::withBitmap(source), -90), 0, 0), source->pixel(3, 0));
}

TEST(ImageRotationTest, QuarterTurnOfAWidePictureIsCutAndLeavesCorners) {
    auto source = numbered(4, 2);
    const auto turned = imageRotatedByDegrees(platform::Image::withBitmap(source), 90);
    EXPECT_EQ(turned.size(), (platform::Size{4, 2}));
    // The turned picture, 2 wide and 4 high, stands in the middle: columns 1 and 2 show its middle rows.
    EXPECT_EQ(at(turned, 1, 0), source->pixel(1, 1));
    EXPECT_EQ(at(turned, 2, 0), source->pixel(1, 0));
    EXPECT_EQ(at(turned, 1, 1), source->pixel(2, 1));
    EXPECT_EQ(at(turned, 2, 1), source->pixel(2, 0));
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(at(turned, 0, y).a, 0);
        EXPECT_EQ(at(turned, 3, y).a, 0);
    }
}

TEST(ImageRotationTest, EmptyPictureStaysEmpty) {
    EXPECT_TRUE(imageRotatedByDegrees(platform::Image(), 45).isEmpty());
}

}  // namespace
