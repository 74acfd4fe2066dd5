// Server texts of any length and shape: a label shapes only what it can show, and an alert keeps
// its buttons on the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/AlertLayout.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextLayoutCache.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/QueuedAlert.h"
#include "tests/render/RenderScene.h"
#include "tests/support/HostileValues.h"

using namespace platform;

namespace {

using testing_support::repeated;

// A 100 KB shop name of many lines, as a hostile order row carried it.
const std::string kHugeShopName = repeated("川味小馆 Sichuan Kitchen 第一分店\n", 2500);

// One label setup drawn both with the whole shop name and with only the start that layout says it
// shapes. `height` is the label's frame height. `lines` of 0 stands for as many lines as that
// height holds.
struct LabelCase {
    const char* name;
    int lines;
    LineBreakMode lineBreak;
    TextAlignment alignment;
    bool adjusts;
    double height;
};

// Each call builds a fresh scene, so two shots differ only by their text. The label sits at x 20,
// y 100, is 280 wide and uses a 15-point system font.
std::shared_ptr<Bitmap> shotOfLabel(const LabelCase& c, const std::string& text) {
    render_test::RenderScene scene("店铺");
    auto label = std::make_shared<Label>(Rect{20, 100, 280, c.height});
    label->setFont(Font::systemFont(15));
    label->setNumberOfLines(c.lines);
    label->setLineBreakMode(c.lineBreak);
    label->setTextAlignment(c.alignment);
    label->setAdjustsFontSizeToFitWidth(c.adjusts);
    label->setText(text);
    scene.view().addSubview(label);
    return scene.shot();
}

// Pictures of different sizes never match; otherwise it walks every row and column and stops at
// the first pixel that differs.
bool samePixels(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
    return true;
}

TEST(HostileText, ALabelShapesOnlyTheStartItCanShowAndShowsTheSame) {
    const LabelCase cases[] = {
        {"one line, tail cut", 1, LineBreakMode::TruncatingTail, TextAlignment::Left, false, 21},
        {"one line, centred, tail cut", 1, LineBreakMode::TruncatingTail, TextAlignment::Center, false, 21},
        {"one line that shrinks", 1, LineBreakMode::TruncatingTail, TextAlignment::Left, true, 21},
        {"three lines, wrapped", 3, LineBreakMode::WordWrapping, TextAlignment::Left, false, 60},
        {"as many as the height holds", 0, LineBreakMode::TruncatingTail, TextAlignment::Right, false, 200},
    };
    // The TextStyle copies the case's label settings so that `shownText` at width 280 reports the
    // start the label itself would shape.
    for (const auto& c : cases) {
        TextStyle style;
        style.font = Font::systemFont(15);
        // A case with 0 lines is turned into the count that fits the 200-high frame; a line height
        // of 20 would give 10 lines.
        style.lines = c.lines == 0 ? static_cast<int>(200 / style.font.lineHeight()) : c.lines;
        style.lineBreak = c.lineBreak;
        style.alignment = c.alignment;
        style.adjustsFontSize = c.adjusts;
        const std::string_view shown = TextLayout::shownText(kHugeShopName, style, 280);
        // The text is about 100 KB, so staying under 16 KiB shows that only a start is shaped, not
        // the whole name.
        EXPECT_LT(shown.size(), 16u * 1024) << c.name << ": shapes " << shown.size() << " bytes";
        EXPECT_TRUE(kHugeShopName.starts_with(shown)) << c.name;
        // The label looks the same as one given only that start.
        EXPECT_TRUE(samePixels(*shotOfLabel(c, kHugeShopName), *shotOfLabel(c, std::string(shown)))) << c.name;
    }
    // Where more than the start shows, all of it is shaped: a line as wide as it is long, centred,
    // shows its middle; a head cut shows the end.
    TextStyle centred;
    // With Clipping and centring, the visible part is the middle of the line, so the whole text
    // must be shaped to find it.
    centred.alignment = TextAlignment::Center;
    centred.lineBreak = LineBreakMode::Clipping;
    EXPECT_EQ(TextLayout::shownText(kHugeShopName, centred, 280).size(), kHugeShopName.size());
    // A head cut shows the text's end, which again needs all of it.
    TextStyle headCut;
    headCut.lineBreak = LineBreakMode::TruncatingHead;
    EXPECT_EQ(TextLayout::shownText(kHugeShopName, headCut, 280).size(), kHugeShopName.size());
}

// The cache is cleared before the first shot, so its size counts only what this one label shaped.
TEST(HostileText, FramesThatDrawTheSameTextShapeItOnce) {
    render_test::RenderScene scene("店铺");
    auto label = std::make_shared<Label>(Rect{20, 100, 280, 21});
    label->setText(kHugeShopName);
    scene.view().addSubview(label);
    auto& cache = TextLayoutCache::current();
    cache.clear();
    scene.shot();
    const std::size_t shaped = cache.size();
    ASSERT_GT(shaped, 0u);
    // The label's layout is the one kept: asking for it shapes nothing new.
    TextStyle style;
    style.font = label->font();
    style.color = label->textColor();
    style.alignment = label->textAlignment();
    style.lineBreak = label->lineBreakMode();
    cache.layout(kHugeShopName, style, 280);
    EXPECT_EQ(cache.size(), shaped);
    // A second frame of the unchanged label must reuse the cached layout.
    scene.shot();
    EXPECT_EQ(cache.size(), shaped) << "the next frame shaped again";
}

// Each alert has a cancel button and one other button, so two buttons are expected. Each must lie
// within the 320 x 568 screen, and a touch at its centre must hit its own index.
TEST(HostileText, AnAlertKeepsItsButtonsOnTheScreenWhateverItsTexts) {
    struct Case {
        const char* name;
        std::string title, message;
    };
    // 64 lines of "(" followed by an "x": a very tall title made of short lines.
    const std::string deepTitle = repeated("(\n", 64) + "x";  // what "%@" of a nested title looks like
    const Case cases[] = {
        {"a huge multi-line title", kHugeShopName, "内容"},
        {"a huge message", "新订单", repeated("附近有新订单，请尽快抢单。\n", 5000)},
        {"both huge", kHugeShopName, kHugeShopName},
        {"a nested title's description", deepTitle, ""},
    };
    const Size screen{320, 568};
    for (const auto& c : cases) {
        AlertView alert(c.title, c.message, std::weak_ptr<AlertViewDelegate>{}, "确定", {"查看"});
        AlertLayout layout = AlertLayout::of(alert, screen);
        ASSERT_EQ(layout.buttons().size(), 2u) << c.name;
        for (const auto& button : layout.buttons()) {
            EXPECT_GE(button.frame.y(), 0) << c.name;
            EXPECT_LE(button.frame.maxY(), screen.height) << c.name;
            EXPECT_EQ(layout.buttonAt({button.frame.midX(), button.frame.midY()}), button.index) << c.name;
        }
        // The first panel must not start above the screen, whatever its height.
        EXPECT_GE(layout.panels().front().y(), 0) << c.name;
    }
}

// The clock is advanced by the full present duration before the picture is compared, so the alert
// is drawn fully shown rather than mid-animation.
TEST(HostileText, AHugePushAlertIsDrawnWithItsButtonAtHand) {
    render_test::RenderScene scene("任务大厅");
    auto alert = std::make_shared<AlertView>(kHugeShopName, repeated("顾客取消了订单\n", 3000),
                                             std::weak_ptr<AlertViewDelegate>{}, "确定", std::vector<std::string>{});
    alert->show();
    scene.process().advance(QueuedAlert::kPresentDuration);
    EXPECT_TRUE(scene.matchesReference("hostile_push_alert"));
}

}  // namespace
