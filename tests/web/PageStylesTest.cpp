// A page's styles and text as hostile servers write them: the style engine is given only what it can
// read in one pass and match within bounds, its work runs under the page's budget, and text reaches
// the drawing in pieces that are shaped once and drawn again from what was shaped.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/render/HtmlContainer.h"
#include "platform/render/HtmlPage.h"
#include "platform/web/PageSource.h"
#include "platform/web/StyleSheet.h"
#include "tests/support/HostileValues.h"
#include "tests/web/WebWorld.h"

using testing_support::nestedText;
using testing_support::repeated;
using web_test::WebWorld;
using Events = std::vector<std::string>;

namespace {

std::string styled(const std::string& css, const std::string& body) {
    return "<html><head><style>" + css + "</style></head><body>" + body + "</body></html>";
}

// `count` rules whose selectors are ".c0" to ".c<count - 1>".
std::string classRules(int count) {
    std::string css;
    for (int i = 0; i < count; ++i) css += ".c" + std::to_string(i) + "{color:red}\n";
    return css;
}

struct Frame {
    std::shared_ptr<platform::HtmlPage> page;
    std::shared_ptr<platform::Bitmap> bitmap = platform::Bitmap::create(640, 1008);

    void draw(double top) {
        bitmap->draw([&](cairo_t* cr) {
            cairo_scale(cr, 2, 2);
            cairo_translate(cr, 0, -top);
            page->draw(cr, {0, top, 320, 504}, nullptr);
        });
    }
};

bool shows(const platform::Bitmap& bitmap, platform::Bitmap::Pixel colour) {
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y) == colour) return true;
    return false;
}

// Refused before the style engine sees them: each past one of the bounds of a page's styles.
TEST(PageStyles, StylesPastEachBoundAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::string html;
        const char* why;
        bool tooLarge;
    };
    const Case cases[] = {
        {"one selector of 20,000 descendant steps over 500 nested divs",
         styled(repeated("div ", 20000) + "{color:red}", repeated("<div>", 500) + "x"),
         "the page's styles have a selector too long", false},
        {"33 steps of children", styled(repeated("div>", 32) + "p{color:red}", "<p>x</p>"),
         "the page's styles have a selector too long", false},
        {"5,000 nested :not(", styled("p" + nestedText(5000, ":not(", "a", ")") + "{color:red}", "<p>x</p>"),
         "the page's styles nest a selector too deeply", false},
        {"attribute selectors in brackets", styled("p" + nestedText(9, "[", "a", "]") + "{color:red}", "<p>x</p>"),
         "the page's styles nest a selector too deeply", false},
        {"a selector hidden by a comment",
         styled("p:not(/*)*/:not(:not(:not(:not(:not(:not(:not(:not(a)))))))){}", "x"),
         "the page's styles nest a selector too deeply", false},
        {"5,000 @media rules inside one another", styled(nestedText(5000, "@media screen{", "p{color:red}", "}"), "x"),
         "the page's styles nest @media rules too deeply", false},
        {"300 @media rules", styled(repeated("@media screen{p{color:red}}", 300), "x"),
         "the page's styles have too many @media rules", true},
        {"a rule's declarations kept for 1,000 selectors",
         styled("p" + repeated(",p", 999) + "{" + repeated("color:red;", 500) + "}", "<p>x</p>"),
         "the page's style rules are too large", true},
    };
    for (const Case& c : cases) {
        WebWorld w;
        auto made = platform::HtmlPage::create(c.html, "", {});
        EXPECT_EQ(made.document, nullptr) << c.name;
        EXPECT_EQ(made.error, c.why) << c.name;
        EXPECT_EQ(made.tooLarge, c.tooLarge) << c.name;
    }
    // As the web view meets one.
    WebWorld w;
    w.show(cases[6].html);
    EXPECT_EQ(w.recorder->events, (Events{"start", "fail -1103"}));
    w.recorder->events.clear();
    w.show(cases[0].html);
    EXPECT_EQ(w.recorder->events, (Events{"start", "fail -1017"}));
}

// The engine keeps a note of each selector that applies to an element for the page's life: styles
// that apply past the bound are refused as the matching reaches it, however few selectors they
// have or however quickly they match. (The bound is small here, for speed; at the app's, 1,000
// selectors matching a thousand paragraphs are refused within a second of the checked build.)
TEST(PageStyles, StylesThatApplyPastTheirBoundAreRefusedAsTheyReachIt) {
    constexpr platform::PageBudgets kFewMatches{
        .layoutSeconds = web_test::kPageBudget, .scripts = {}, .styleMatches = 20000};
    // 600 paragraphs, each also matched by two of the default rules.
    const std::string paragraphs = repeated("<p>x</p>", 600);
    struct Case {
        const char* name;
        std::string html;
        bool shown;
    };
    const Case cases[] = {
        {"30 selectors", styled(repeated("p,", 29) + "p{}", paragraphs), true},
        {"40 selectors", styled(repeated("p,", 39) + "p{}", paragraphs), false},
        {"40 selectors of what goes before", styled(repeated("p::before,", 39) + "p::before{content:'-'}", paragraphs),
         false},
    };
    for (const Case& c : cases) {
        WebWorld w;
        auto made = platform::HtmlPage::create(c.html, "", {}, kFewMatches);
        EXPECT_EQ(made.document != nullptr, c.shown) << c.name;
        if (c.shown) continue;
        EXPECT_EQ(made.error, "the page has too many style rules for its elements") << c.name;
        EXPECT_TRUE(made.tooLarge) << c.name;
    }
    WebWorld w;
    platform::HtmlPage::installEngine(kFewMatches);
    w.show(cases[1].html);
    EXPECT_EQ(w.recorder->events, (Events{"start", "fail -1103"}));
}

// Each bound reached, by a page that is styled and laid out. (How long the largest of them takes
// the app, against the page's budget, is measured by bench_web_page: the checked test build is
// several times slower.)
TEST(PageStyles, PagesAtTheBoundsAreStyledAndLaidOut) {
    struct Case {
        const char* name;
        std::string html;
    };
    const Case cases[] = {
        // html, head, style and body, and 1,996 paragraphs, tried with 500 selectors each.
        {"selectors times elements", styled(classRules(500), repeated("<p class='c7'>x</p>", 1996))},
        {"32 steps", styled("html>body>" + repeated("div>", 29) + "p{color:red}", repeated("<div>", 29) + "<p>x</p>")},
        {"8 brackets", styled("p" + nestedText(8, ":not(", "a", ")") + "{color:red}", repeated("<p>x</p>", 100))},
        {"@media rules 4 deep", styled(nestedText(4, "@media screen{", "p{color:red}", "}"), "<p>x</p>")},
        {"256 @media rules", styled(repeated("@media screen{p{color:red}}", 256), repeated("<p>x</p>", 100))},
        {"declarations kept for 1,000 selectors",
         styled(".n0" + repeated(",.n1", 999) + "{" + repeated("color:red;", 409) + "}", repeated("<p>x</p>", 100))},
    };
    for (const Case& c : cases) {
        WebWorld w;
        auto made = platform::HtmlPage::create(c.html, "", {}, {.layoutSeconds = 60, .scripts = {}});
        ASSERT_NE(made.document, nullptr) << c.name << ": " << made.error;
        EXPECT_TRUE(made.document->layout(320).has_value()) << c.name;
    }
}

// Matching that the bounds let through but that would run for minutes (each descendant step
// tried at every ancestor) stops at the page's budget, as does any styling given no time.
TEST(PageStyles, StylingPastThePagesBudgetIsRefused) {
    WebWorld w;
    const std::string explosive =
        styled("span " + repeated("div ", 20) + "p{color:red}", repeated("<div>", 60) + "<p>x</p>");
    auto made = platform::HtmlPage::create(explosive, "", {}, {.layoutSeconds = 0.05, .scripts = {}});
    EXPECT_EQ(made.document, nullptr);
    EXPECT_EQ(made.error, "the page takes too long to style");

    made = platform::HtmlPage::create(styled("p{color:red}", "<p>x</p>"), "", {}, {.layoutSeconds = 0, .scripts = {}});
    EXPECT_EQ(made.error, "the page takes too long to style");

    // Rules the engine counts siblings for, on each try: millions of steps, none of them kept.
    for (const std::string& counting :
         {styled(repeated("p:nth-child(2n+1){color:red}\n", 10000), repeated("<p>x</p>", 100)),
          styled(repeated("p:nth-child(3n){color:red}\n", 1000), repeated("<p>x</p>", 2000))}) {
        made = platform::HtmlPage::create(counting, "", {}, {.layoutSeconds = 0.05, .scripts = {}});
        EXPECT_EQ(made.error, "the page takes too long to style");
    }

    // The web view meets it as a page it cannot show.
    platform::HtmlPage::installEngine({.layoutSeconds = 0, .scripts = {}});
    w.show(styled("p{color:red}", "<p>x</p>"));
    EXPECT_EQ(w.recorder->events, (Events{"start", "fail -1017"}));
}

// A style sheet of a common framework's shape: thousands of utility classes (one class each) and
// component variants (two classes, together or one inside the other), with the usual element rules.
std::string frameworkSheet() {
    std::string css =
        "body{font-family:-apple-system,\"Segoe UI\",Roboto,sans-serif;line-height:1.5}"
        "a{color:#007bff}a:hover{text-decoration:underline}h1,h2,h3{margin-bottom:.5rem}\n";
    const char* sides[] = {"t", "b", "l", "r", "x", "y"};
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        for (const char* side : sides) css += ".m" + std::string(side) + "-" + n + "{margin:" + n + "px}";
        css += ".p-" + n + "{padding:" + n + "px}.w-" + n + "{width:" + n + "%}.text-" + n + "{color:#" +
               std::to_string(100 + i) + "}\n";
        css += ".btn.btn-" + n + "{border:1px solid #" + std::to_string(100 + i) + "}.card .card-" + n +
               "{padding:.75rem}.nav .nav-" + n + ":hover{color:#333}\n";
    }
    // The ones the article below uses for its colours.
    return css + ".btn.btn-primary{background:#0000ff;color:#fff}.card .card-title{background:#00ff00}\n";
}

// A long article of hundreds of elements, using the framework's classes as pages do.
std::string article() {
    std::string html =
        "<div class='nav'><a class='nav-1' href='/'>首页</a><a class='nav-2' href='/m'>消息</a></div>"
        "<div class='card'><h1 class='card-title mt-1'>配送通知</h1>"
        "<a class='btn btn-primary p-4' href='/ok'>知道了</a></div>";
    for (int section = 0; section < 60; ++section) {
        const std::string n = std::to_string(section);
        html += "<div class='card mb-" + n + "'><h2 class='card-" + n + " text-" + n + "'>第" + n + "部分</h2>";
        html += "<p class='mx-2 p-" + n +
                "'>春节期间订单较多，请合理安排时间，<b>准时送达</b>。Orders near the "
                "station are grouped.</p><ul class='my-1'><li class='w-50'>奖励翻倍</li><li>及时确认</li></ul>";
        html += "<a class='btn btn-" + n + "' href='/s" + n + "'>详情</a></div>";
    }
    return html;
}

// Real pages styled by a framework are shown: the engine tries each of the sheet's selectors on each
// element (here 3,000 of them on 500, more than a product bound of selectors and elements would
// let through), under the page's budget, and few apply.
TEST(PageStyles, APageStyledByAFrameworkIsLaidOutAndDrawn) {
    WebWorld w;
    const std::string html = styled(frameworkSheet(), article());
    w.show(html);
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
    auto page = std::dynamic_pointer_cast<platform::HtmlPage>(w.web->document());
    ASSERT_TRUE(page);
    auto size = page->layout(320);
    ASSERT_TRUE(size.has_value());
    EXPECT_GT(size->height, 60 * 100) << "every section laid out";
    Frame frame{page};
    frame.draw(0);
    EXPECT_TRUE(shows(*frame.bitmap, {0, 0, 255, 255})) << "a rule of two classes together";
    EXPECT_TRUE(shows(*frame.bitmap, {0, 255, 0, 255})) << "a rule of a class inside another";
}

// What the engine's parser would search the rest of the sheet for, again and again (comments, a
// stray brace, a brace in a string) or read by recursion (@media in @media), is written so that it
// reads the sheet in one pass; what it counts is counted as it would count it.
TEST(PageStyles, StyleSheetsAreWrittenForTheEngineToReadInOnePass) {
    struct Case {
        std::string css;
        std::string written;
        std::size_t selectors;
    };
    const Case cases[] = {
        {"p{color:red}", "p{color:red}", 1},
        {" h1 , h2 { color : red ; margin:0 } ", "h1 , h2{color : red;margin:0}", 2},
        {"/* a */p/**/{color:/* b */red}", "p{color:red}", 1},
        {"di/**/v{}", "div{}", 1},
        {"//**/*x*/p{}", "p{}", 1},
        {"p{} /* never closed p{color:red}", "p{}", 1},
        {repeated("/**/", 100000) + "p{}", "p{}", 1},
        {repeated("}", 20000) + "p{}", "p{}", 1},
        {"p{content:'}';color:red}q{}", "p{color:red}q{}", 2},
        {"a[title='{']{color:red}p{}", "p{}", 1},
        {"p{color:red;x{y:z}}q{}", "p{color:red}q{}", 2},
        {"@import url(a.css);@charset 'x';p{}", "p{}", 1},
        {"@font-face{font-family:x;src:url(x)}p{}", "p{}", 1},
        {"@media screen and (max-width:400px){p{color:red}}q{}", "@media screen and (max-width:400px){p{color:red}}q{}",
         2},
        {"@MEDIA print{p{}", "@media print{p{}}", 1},
        {"p{color:red", "", 0},
        {"p,", "", 0},
    };
    for (const Case& c : cases) {
        platform::web::StyleLoad load;
        EXPECT_EQ(platform::web::readableStyleSheet(c.css, load), c.written) << c.css.substr(0, 40);
        EXPECT_EQ(load.selectors, c.selectors) << c.css.substr(0, 40);
    }
    platform::web::StyleLoad load;
    platform::web::readableStyleSheet("div > p a, ul li:not(:not(.x)), p[title=\"a,b c\"] {}", load);
    EXPECT_EQ(load.selectors, 4u) << "the engine splits at every comma";
    EXPECT_EQ(load.longestSelector, 3);
    EXPECT_EQ(load.deepestSelector, 2);
}

// Text as long as a page without a space: each piece is cut to a size that shapes quickly, laid
// out on lines of its own, shaped once and drawn from what was shaped however often the page is
// drawn.
TEST(PageText, LongRunsOfTextAreDrawnFromPiecesShapedOnce) {
    struct Case {
        const char* name;
        std::string html;
    };
    const Case cases[] = {
        {"1.3 MB of right-to-left text", "<p dir='rtl'>" + repeated("שלום", 162500) + "</p>"},
        {"a page of NUL bytes", "<p>" + std::string(1900000, '\0') + "</p>"},
        {"a flood of combining marks", "<p>a" + repeated("\xCC\x81", 900000) + "</p>"},
        {"ideographs the engine keeps in words", "<p>" + repeated("\xE4\x80\x80", 210000) + "</p>"},
    };
    for (const Case& c : cases) {
        WebWorld w;
        // Pages of megabytes of text take the test build, with its checked memory, longer to read
        // than the page's budget: what is tested here is the drawing.
        auto made = platform::HtmlPage::create(c.html, "", {}, {.layoutSeconds = 60, .scripts = {}});
        ASSERT_NE(made.document, nullptr) << c.name << ": " << made.error;
        Frame frame{std::static_pointer_cast<platform::HtmlPage>(made.document)};
        auto size = frame.page->layout(320);
        ASSERT_TRUE(size.has_value()) << c.name;
        EXPECT_GT(size->height, 100 * 16) << c.name << ": a line for each piece";
        frame.draw(0);
        const std::size_t shaped = frame.page->textShapings();
        // Each piece is one of a few, shaped once for the layout or the first frame that drew it.
        EXPECT_LE(shaped, 4u) << c.name;
        frame.draw(0);
        frame.draw(size->height / 2);
        frame.draw(0);
        EXPECT_EQ(frame.page->textShapings(), shaped) << c.name << ": frames draw what was shaped";
    }
}

// A page of ordinary text: each word is shaped once, whether the layout or a frame met it first,
// and frames over what was drawn before shape nothing.
TEST(PageText, AFrameDrawnAgainShapesNothing) {
    WebWorld w;
    std::string words;
    for (int i = 0; i < 400; ++i) words += "word" + std::to_string(i) + " 字 ";
    auto made = platform::HtmlPage::create("<p>" + words + "</p>", "", {});
    Frame frame{std::static_pointer_cast<platform::HtmlPage>(made.document)};
    ASSERT_TRUE(frame.page->layout(320).has_value());
    frame.draw(0);
    const std::size_t shaped = frame.page->textShapings();
    EXPECT_LE(shaped, 400u + 2) << "the words, a space and an ideograph, each once at most";
    frame.draw(0);
    EXPECT_EQ(frame.page->textShapings(), shaped);
}

// Lines on top of one another put a whole page in one screen: a frame draws the first of its pieces
// as far as a frame may, shaping no more than it draws.
TEST(PageText, AFrameOfAPageStackedIntoOneScreenDrawsNoMoreThanAFramesWorth) {
    WebWorld w;
    std::string words;
    for (int i = 0; i < 20000; ++i) words += "w" + std::to_string(i) + " ";
    const std::string html = "<p style='line-height:0;margin:0'>" + words + "</p>";
    // A first page of the same words leaves their widths known, so that the second shapes only what
    // its frame draws.
    auto first = platform::HtmlPage::create(html, "", {}, {.layoutSeconds = 60, .scripts = {}});
    ASSERT_TRUE(first.document->layout(320).has_value());
    auto made = platform::HtmlPage::create(html, "", {}, {.layoutSeconds = 60, .scripts = {}});
    Frame frame{std::static_pointer_cast<platform::HtmlPage>(made.document)};
    ASSERT_TRUE(frame.page->layout(320).has_value());
    EXPECT_EQ(frame.page->textShapings(), 0u);
    frame.draw(0);
    EXPECT_EQ(frame.page->textShapings(), std::size_t(platform::HtmlContainer::kMaxDrawsPerFrame - 1))
        << "the page's background, then words";
}

// The engine walks the whole page for each frame, whatever part of it shows: a frame's walk is
// bounded, and holds the longest page there may be, drawn to its last word, but not a page that
// makes the engine walk it again for each of a thousand layers, which draws its first layers.
TEST(PageText, AFrameWalksTheLongestPageToItsEndButNotAThousandLayers) {
    WebWorld w;
    const platform::Bitmap::Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255};
    auto frameOf = [](const std::string& html) {
        auto made = platform::HtmlPage::create(html, "", {}, {.layoutSeconds = 60, .scripts = {}});
        EXPECT_NE(made.document, nullptr) << made.error;
        Frame frame{std::static_pointer_cast<platform::HtmlPage>(made.document)};
        return frame;
    };

    // Words and spaces up to the bound on pieces, the last word marked.
    Frame longest = frameOf("<p>" + repeated("w ", platform::web::kMaxPieces / 2 - 20) +
                            "<span style='background:#00ff00'>end</span></p>");
    ASSERT_TRUE(longest.page);
    auto size = longest.page->layout(320);
    ASSERT_TRUE(size.has_value());
    longest.draw(size->height - 504);
    EXPECT_TRUE(shows(*longest.bitmap, green)) << "the end of the page, at the bottom of its last screen";

    std::string layers = "<div style='position:absolute;top:0;width:10px;height:10px;z-index:1;background:#f00'></div>";
    for (int z = 2; z < 1000; ++z)
        layers += "<div style='position:absolute;top:100px;z-index:" + std::to_string(z) + "'></div>";
    layers += "<div style='position:absolute;top:200px;width:10px;height:10px;z-index:1000;background:#0f0'></div>";
    Frame layered = frameOf(layers + "<p>" + repeated("w ", 1000) + "</p>");
    ASSERT_TRUE(layered.page);
    ASSERT_TRUE(layered.page->layout(320).has_value());
    layered.draw(0);
    EXPECT_TRUE(shows(*layered.bitmap, red)) << "the first layer";
    EXPECT_FALSE(shows(*layered.bitmap, green)) << "the walk ended before the last";
}

// A frame that fills up inside a box that clips what it holds ends there, and the next frame is
// not clipped to that box: the page's background is drawn whole each time.
TEST(PageText, AFrameThatFillsUpInsideAClippingBoxLeavesNoClipForTheNext) {
    WebWorld w;
    std::string words;
    for (int i = 0; i < platform::HtmlContainer::kMaxDrawsPerFrame + 1000; ++i) words += "w ";
    auto made = platform::HtmlPage::create(
        "<body style='background:#00ff00;margin:0;height:600px'>"
        "<div style='overflow:hidden;height:20px;line-height:0'>" +
            words + "</div></body>",
        "", {}, {.layoutSeconds = 60, .scripts = {}});
    ASSERT_NE(made.document, nullptr) << made.error;
    Frame frame{std::static_pointer_cast<platform::HtmlPage>(made.document)};
    ASSERT_TRUE(frame.page->layout(320).has_value());
    const platform::Bitmap::Pixel green{0, 255, 0, 255};
    for (int i = 0; i < 2; ++i) {
        frame.bitmap->draw([](cairo_t* cr) {
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
        });
        frame.draw(0);
        EXPECT_EQ(frame.bitmap->pixel(200, 800), green) << "frame " << i;
    }
}

}  // namespace
