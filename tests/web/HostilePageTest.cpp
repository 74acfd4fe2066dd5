// Message pages from a hostile server, opened as the message centre opens them (an HTML text in the
// web view): each fails cleanly or is shown within bounds, quickly, and the pictures of a page stay
// within their memory budget.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/render/HtmlPage.h"
#include "platform/web/PageSource.h"
#include "tests/support/HostileValues.h"
#include "tests/web/WebWorld.h"

using testing_support::repeated;
using web_test::WebWorld;
using Events = std::vector<std::string>;

namespace {

// The process's resident memory now, in MB.
double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

double secondsToShow(WebWorld& w, const std::string& html) {
    auto started = std::chrono::steady_clock::now();
    w.show(html);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The tree the parser builds is not the one the text's brackets show: end tags the parser ignores,
// elements it opens again, comments that close at once. Each of these nests far past the limit.
TEST(HostilePage, PagesNestedPastTheLimitByTheParserAreRefusedQuickly) {
    struct Case {
        const char* name;
        std::string html;
    };
    const Case cases[] = {
        {"an end tag the parser ignores", repeated("<span><div></span>", 5000)},
        {"a formatting element opened again", repeated("<b><div></b>", 5000)},
        {"a scope the end tag cannot reach", repeated("<div><object></div>", 5000)},
        {"a block span misnested", repeated("<span style='display:block'><div></span>", 2000)},
        {"a marquee", repeated("<div><marquee></div>", 2000)},
        {"an empty comment before plain nesting", "<!-->" + repeated("<div>", 20000)},
        {"a comment of three dashes", "<!--->" + repeated("<div>", 2000)},
        {"noscript before plain nesting", "<noscript>" + repeated("<div>", 20000)},
        {"tables in tables", repeated("<table><tr><td>", 1000)},
    };
    for (const Case& c : cases) {
        WebWorld w;
        double seconds = secondsToShow(w, c.html);
        EXPECT_EQ(w.recorder->events, (Events{"start", "fail -1017"})) << c.name;
        EXPECT_EQ(w.web->document(), nullptr) << c.name;
        EXPECT_LT(seconds, 5.0) << c.name;
    }
}

// Table cells made of other elements get a row and a table of their own around them, which layout
// and drawing recurse through too: the page is refused before layout. (Nested tables also take time
// that grows with the power of their depth, which the layout's budget stops.)
TEST(HostilePage, BoxesTheLayoutAddsCountTowardsTheDepth) {
    WebWorld w;
    auto made = platform::HtmlPage::create(repeated("<div style='display:table-cell'>", 400) + "x", "", {});
    EXPECT_EQ(made.document, nullptr);
    EXPECT_EQ(made.error, "the page nests its elements too deeply");
    EXPECT_NE(platform::HtmlPage::create(repeated("<div>", 400) + "x", "", {}).document, nullptr);

    w.show(repeated("<div style='display:table-cell'>", 5) + "x");
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
}

TEST(HostilePage, MisnestingWithinTheLimitIsShown) {
    struct Case {
        const char* name;
        std::string html;
    };
    const Case cases[] = {
        {"a comment closed at once", "<!-->" + repeated("<div>", 300) + "底"},
        {"formatting elements opened again", repeated("<b><div></b>", 150) + "底"},
        {"end tags the parser ignores", repeated("<span><div></span>", 200) + "底"},
        {"a raw text that looks like markup", "<title><div><div></title><p>正文</p>"},
    };
    for (const Case& c : cases) {
        WebWorld w;
        w.show(c.html);
        EXPECT_EQ(w.recorder->events, (Events{"start", "finish"})) << c.name;
        ASSERT_NE(w.web->document(), nullptr) << c.name;
        EXPECT_GT(w.web->scrollView()->contentSize().height, 16) << c.name;
    }
}

// Refused for their size with the web view's "too large" error: what the layout would keep of them
// (an object for every element, word and ideograph) is past its budget.
TEST(HostilePage, PagesOfTooManyPiecesAreRefusedAsTooLarge) {
    const std::string cases[] = {repeated("<br>", 210000), repeated("字", 210000), repeated("<i>a</i> ", 80000)};
    for (const auto& html : cases) {
        WebWorld w;
        double seconds = secondsToShow(w, html);
        EXPECT_EQ(w.recorder->events, (Events{"start", "fail -1103"})) << html.substr(0, 20);
        EXPECT_LT(seconds, 5.0);
    }
}

// The sizes a page asks for are bounded before layout: the page is shown, no larger than its bounds.
TEST(HostilePage, AbsurdLengthsAreBoundedBeforeLayout) {
    struct Case {
        const char* name;
        std::string html;
        double minHeight, maxHeight;
    };
    const Case cases[] = {
        {"a box 10,000,000 px square", "<div style='width:10000000px;height:10000000px;background:red'>x</div>", 100000,
         101000},
        {"in other units", "<div style='height:1e9pt;margin-top:-1e12em'>x</div>", 0, 101000},
        {"a font 100,000 px high", "<p style='font-size:100000px;line-height:1'>字</p>", 100, 1000},
        {"font sizes compounding", repeated("<div style='font-size:1000%'>", 12) + "字", 100, 1000},
        {"the font shorthand", "<p style='font:100000px/1 serif'>字</p>", 100, 1000},
        {"from a style sheet", "<style>p{font-size:99999px;padding:1e8px 0}</style><p>字</p>", 200000, 201000},
        {"letter and word spacing", "<p style='letter-spacing:100000px;word-spacing:100000px'>a b c</p>", 1, 200},
        {"size attributes", "<table width=100000000 height=100000000 cellpadding=100000000><tr><td>x</td></tr></table>",
         1, 401000},
    };
    for (const Case& c : cases) {
        WebWorld w;
        w.show(c.html);
        EXPECT_EQ(w.recorder->events, (Events{"start", "finish"})) << c.name;
        double height = w.web->scrollView()->contentSize().height;
        EXPECT_GE(height, c.minHeight) << c.name;
        EXPECT_LE(height, c.maxHeight) << c.name;
    }
}

// Layout that would run long or place boxes past any use: the page fails as a whole.
TEST(HostilePage, ALayoutPastItsBudgetFailsThePage) {
    WebWorld w;
    w.show(repeated("<div style='height:100000px'>x</div>", 40));  // 4,000,000 px
    EXPECT_EQ(w.recorder->events, (Events{"start", "fail -1017"}));
    EXPECT_EQ(w.web->document(), nullptr);

    // The page, smaller: a huge box, a huge font, a row of many cells, then many floats.
    WebWorld heavy;
    double seconds = secondsToShow(heavy,
                                   "<div style='width:10000000px;height:10000000px'></div>"
                                   "<p style='font-size:100000px;letter-spacing:100000px'>字字</p><table><tr>" +
                                       repeated("<td>1</td>", 2000) + "</tr></table>" +
                                       repeated("<div style='float:left;width:1px;height:1px'></div>", 3000));
    ASSERT_EQ(heavy.recorder->events.size(), 2u);
    EXPECT_TRUE(heavy.recorder->events[1] == "finish" || heavy.recorder->events[1] == "fail -1017");
    EXPECT_LT(seconds, web_test::kPageBudget * 2 + 5);
}

TEST(HostilePage, ALayoutThatRunsOutOfTimeDropsThePage) {
    WebWorld w;
    auto made = platform::HtmlPage::create("<p>" + repeated("字 ", 2000) + "</p>", "", {});
    auto page = std::static_pointer_cast<platform::HtmlPage>(made.document);
    ASSERT_NE(page, nullptr);
    page->setLayoutBudget(0);
    EXPECT_FALSE(page->layout(320).has_value());
    page->setLayoutBudget(platform::PageBudgets::kLayoutSeconds);
    EXPECT_FALSE(page->layout(320).has_value()) << "a page half laid out is not laid out again";
    EXPECT_FALSE(page->linkAt({10, 10}).has_value());
}

std::string jpegOf(int width, int height) {
    auto bitmap = platform::Bitmap::create(width, height);
    bitmap->fill(0.8, 0.4, 0.1, 1);
    auto bytes = bitmap->encodeJPEG(0.8);
    return {bytes.begin(), bytes.end()};
}

// 100 pictures of 4096 x 4096 pixels: each decoded no wider than twice the page, and those past the
// page's budget left out; the page still finishes, with its process's memory within bounds.
TEST(HostilePage, PicturesAreDecodedToTheirShownSizeWithinThePageBudget) {
    const std::string huge = jpegOf(4096, 4096);
    WebWorld w;
    std::string html;
    for (int i = 0; i < 100; ++i) html += "<img src='https://img.host/p" + std::to_string(i) + ".jpg'>";
    double before = residentMB();
    w.show(html);
    while (!w.http->pending().empty()) {
        for (auto id : w.http->pending()) w.http->reply(id, 200, "image/jpeg", huge);
        w.run();
    }
    double after = residentMB();
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
    // 640 x 640 each, 1.6 MB of the budget's 64 MB with the file's own bytes: those past it are left
    // out as failed.
    int shown = 0;
    for (int i = 0; i < 100; ++i) {
        std::string picture = "document.images[" + std::to_string(i) + "]";
        if (w.web->stringByEvaluatingJavaScriptFromString(picture + ".width") == "4096") ++shown;
    }
    EXPECT_EQ(shown, int(platform::WebView::kMaxPictureMemory / (huge.size() + 640 * 640 * 4)));
    RecordProperty("resident_growth_mb", static_cast<int>(after - before));
    EXPECT_LT(after - before, 400) << "resident memory grew from " << before << " to " << after << " MB";
}

TEST(HostilePage, APictureKeepsItsOwnSizeForThePageWhenDecodedSmaller) {
    WebWorld w;
    w.show("<img src='https://img.host/wide.png'>");
    w.answerPictures(1200, 800);
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
    EXPECT_EQ(
        w.web->stringByEvaluatingJavaScriptFromString("document.images[0].width + 'x' + document.images[0].height"),
        "1200x800");
    // Laid out within the page's 304 points with its aspect.
    EXPECT_NEAR(w.web->scrollView()->contentSize().height, 304 * 800 / 1200.0 + 16, 24);
}

TEST(HostilePage, AThousandPicturesLoadOnlyTheFirstHundred) {
    WebWorld w;
    std::string html;
    for (int i = 0; i < 1000; ++i) html += "<img src='https://img.host/" + std::to_string(i) + ".png' width=20>";
    double before = residentMB();
    w.show(html);
    while (!w.http->pending().empty()) w.answerPictures(300, 300);
    EXPECT_EQ(w.http->count(), platform::WebView::kMaxPictures);
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
    EXPECT_LT(residentMB() - before, 200);
}

}  // namespace
