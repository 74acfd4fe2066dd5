/*
 * Checks text measurement and layout against the project's font setup, where one em equals the
 * point size and a line is 1.2 em high. The tests cover wrapping and line limits, characters the
 * face cannot show, truncation and shrinking to a width, UTF-16 offsets and caret boxes, and runs
 * in a larger font. The last test covers TextLayout::installMeasurer, after which TextMeasure
 * answers with TextLayout's own measurements.
 */
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include "platform/render/FontSystem.h"
#include "platform/ui/TextMeasure.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

TEST(FontSystem, ReadsTheProjectConfigurationAndSetsAPointAsAUnit) {
    // On failure the expected configuration path is printed beside the result.
    EXPECT_TRUE(FontSystem::shared().usesProjectConfiguration()) << FontSystem::configPath();
    // Ideographs are one em wide: 72 dpi, no hinting, no rounding.
    EXPECT_DOUBLE_EQ(TextLayout("任务大厅", TextStyle{}, 0).naturalWidth(), 4 * 17.0);
}

struct MeasureCase {
    const char* text;
    double size;
    double maxWidth;
    int lines;
    Size expected;
};

TEST(TextLayout, MeasuresCjkTextInEmsAndLinesOfOnePointTwoEm) {
    // A line limit of 0 sets no limit, and expected sizes are whole points rounded up. At 17
    // points five ideographs fit in 100 (85 wide), and the long text wraps to three lines of 20.4,
    // 61.2 in all, expected as 62. Limits of 2 and 1 give 40.8 and 20.4, expected as 41 and 21.
    // Empty text measures 0 by 0, not one line high.
    const MeasureCase cases[] = {
        {"任务大厅", 17, 1e9, 1, {68, 21}},
        {"", 17, 1e9, 1, {0, 0}},
        // Ten ideographs, five fit in 100 points: two lines of 20.4.
        {"派单成功请联系商家取餐", 17, 100, 0, {85, 62}},
        {"派单成功请联系商家取餐", 17, 100, 2, {85, 41}},
        // One line kept: the text still wraps at the width first.
        {"派单成功请联系商家取餐", 17, 100, 1, {85, 21}},
        {"等待分配\n接单", 15, 1e9, 0, {60, 36}},
    };
    for (const auto& c : cases) {
        Size s = TextLayout::measure(c.text, Font::systemFont(c.size), c.maxWidth, c.lines);
        EXPECT_EQ(s, c.expected) << c.text << " at " << c.maxWidth << ": " << s.width << "x" << s.height;
    }
}

TEST(TextLayout, CountsCharactersTheFaceCannotShow) {
    EXPECT_EQ(TextLayout("距你1.25公里 ¥12.5元 abc", TextStyle{}, 0).unknownGlyphs(), 0);
    // Linear B is in no face the renderer may use.
    EXPECT_EQ(TextLayout("\xF0\x90\x80\x80", TextStyle{}, 0).unknownGlyphs(), 1);
}

TEST(TextLayout, TruncatesOneLineToTheWidthAndShrinksWhenAsked) {
    TextStyle style;
    style.font = Font::systemFont(20);
    TextLayout cut("一二三四五六七八九十", style, 100);
    EXPECT_LE(cut.naturalWidth(), 100);
    EXPECT_EQ(cut.lineCount(), 1u);

    style.adjustsFontSize = true;
    TextLayout shrunk("一二三四五六七八九十", style, 150);
    // Shrinking fits all ten ideographs into one line: 150 / 10 gives exactly 15 points.
    EXPECT_DOUBLE_EQ(shrunk.fontSize(), 15);
    EXPECT_DOUBLE_EQ(shrunk.naturalWidth(), 150);
}

TEST(TextLayout, MapsUtf16UnitsToBytes) {
    // "a", an ideograph (3 bytes), an emoji (4 bytes, two UTF-16 units).
    EXPECT_EQ(TextLayout::utf16ByteOffsets("a中\xF0\x9F\x98\x80"), (std::vector<std::size_t>{0, 1, 4, 4, 8}));
    TextLayout layout("ab中", TextStyle{}, 0);
    // With the default 17-point font a line is 20.4 high. Offset 3 is the end of the three units,
    // so the caret sits after the whole width. Centred in the 40-high box, the caret's top is 20 +
    // (40 - 20.4) / 2 = 29.8.
    Rect box{10, 20, 200, 40};
    EXPECT_EQ(layout.caretRect(3, box, TextLayout::Vertical::Top), Rect(10 + layout.naturalWidth(), 20, 0, 20.4));
    EXPECT_EQ(layout.caretRect(0, box, TextLayout::Vertical::Center), Rect(10, 29.8, 0, 20.4));
}

TEST(TextLayout, AttributedRunsChangeSizeAndKeepTheirRanges) {
    AttributedString text("距你1.25公里");
    TextAttributes big;
    big.font = Font::boldSystemFont(30);
    text.addAttributes(big, {2, 4});
    TextStyle style;
    style.font = Font::systemFont(15);
    TextLayout layout(text, style, 0);
    // The line is as high as its largest run.
    EXPECT_EQ(layout.size().height, 36);
    EXPECT_EQ(layout.unknownGlyphs(), 0);
}

TEST(TextLayout, InstalledMeasurerServesTheViewLayouts) {
    testing_support::TestProcess process;
    // Before installation TextMeasure gives its own estimate; afterwards it must equal
    // TextLayout::measure with no width or line limit.
    Size estimate = TextMeasure::measure("iii", Font::systemFont(10));
    TextLayout::installMeasurer();
    Size measured = TextMeasure::measure("iii", Font::systemFont(10));
    EXPECT_EQ(measured, TextLayout::measure("iii", Font::systemFont(10), 1e9, 0));
    EXPECT_NE(measured, estimate);
}

}  // namespace
