// What the layout engine keeps of the styles and addresses a page's scripts write, for the page's
// life: a style written again is styled afresh (the engine would keep every property any earlier
// style named), values the engine repeats are bounded, and the fonts and picture addresses it keeps
// count against the page's one store. Memory is measured around the writes, at its largest.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/HtmlPage.h"
#include "platform/render/TextLayout.h"
#include "platform/web/PageScript.h"
#include "tests/support/TestProcess.h"
#include "tests/web/PeakHeap.h"

namespace {

// Time enough for the writes: the store's budget is what is tested. Small, so that the writes
// that would overrun it unbounded take the checked build little time.
constexpr platform::web::ScriptBudgets kStore{
    .pageSeconds = 600, .sliceSeconds = 600, .storedBytes = 256 * 1024, .heapBytes = 4 * 1024 * 1024};

TEST(StyleWrites, WhatTheEngineKeepsOfThemStaysWithinThePagesStore) {
    struct Case {
        const char* name;
        int writes;
        const char* write;     // i: the write's number; s: 2 KB of text, l: 40 KB, h: 200 KB
        std::size_t oneWrite;  // its bytes, at most
        bool allWritten;       // or some refused once the store is full
    };
    const Case cases[] = {
        // Unbounded, each name stayed in the element's style: 2.4 MB and 2 MB held against 40 KB
        // and 2 KB counted.
        {"60 styles of 40 KB under new property names", 60, "p.setAttribute('style', 'x-' + i + ': ' + l)", 40 * 1024,
         true},
        {"1,000 styles of 2 KB under new property names", 1000, "p.setAttribute('style', 'x-' + i + ': ' + s)",
         2 * 1024, true},
        // The engine repeats a value for each side or corner it sets, up to ten times.
        {"a border radius of 200 KB", 1, "p.setAttribute('style', 'border-radius: ' + h)", 200 * 1024, true},
        // Each face is kept in a font of its own for the page's life, for the paragraph and for
        // the bold text inside it.
        {"2,000 font faces", 2000, "p.setAttribute('style', 'font-family: f' + i)", 2 * 4096, false},
        {"20 background pictures of 40 KB addresses", 20,
         "p.setAttribute('style', 'background-image: url(https://img.host/' + i + l + ')')", 40 * 1024, false},
        {"20 picture sources of 40 KB", 20, "img.setAttribute('src', 'https://img.host/' + i + l)", 40 * 1024, false},
    };
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::static_pointer_cast<platform::HtmlPage>(
            platform::HtmlPage::create("<div><p id='p'>段<b>粗</b></p><img id='img'></div>", "", {},
                                       {.layoutSeconds = 600, .scripts = kStore})
                .document);
        ASSERT_TRUE(page);
        page->runScript(
            "var written = 0, refused = 0, p = document.getElementById('p'), img = document.getElementById('img');"
            "var s = 'x'.repeat(2 * 1024), l = 'x'.repeat(40 * 1024), h = 'x'.repeat(200 * 1024)",
            "the setup");
        const web_test::PeakHeap peak;
        page->runScript("for (var i = 0; i < " + std::to_string(c.writes) + "; i++) try { " + c.write +
                            "; written++ } catch (e) { if (e instanceof RangeError) refused++ }",
                        "the writes");
        const std::size_t grown = peak.grown();
        EXPECT_EQ(page->evaluate("written + refused"), std::to_string(c.writes));
        EXPECT_EQ(page->evaluate("refused == 0"), c.allWritten ? "true" : "false");
        // What the engine keeps of a write is counted once it has kept it: the write that fills the
        // store takes it past by that much at most.
        EXPECT_LE(page->script().storedBytes(), kStore.storedBytes + 2 * c.oneWrite);
        // The store's bytes, a style twice (as written and as parsed), and a write's own strings as
        // the page reads it.
        EXPECT_LT(grown, 2 * kStore.storedBytes + 4 * c.oneWrite) << grown;
        ASSERT_TRUE(page->layout(320).has_value());
    }
}

// A style written again replaces the last one as the engine styles the element: what the last
// style named goes, what the page's sheets and the element's own attributes set stays.
TEST(StyleWrites, AStyleWrittenAgainKeepsOnlyWhatItSays) {
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    const std::string words = "一些文字 some words of text that wrap at the width of their box, line by line.";
    auto page = std::static_pointer_cast<platform::HtmlPage>(
        platform::HtmlPage::create("<style>.wide{width:200px}</style><p id='p' class='wide'>" + words +
                                       "</p><table id='t' width='100'><tr><td>" + words + "</td></tr></table>",
                                   "", {})
            .document);
    ASSERT_TRUE(page);
    auto heightAfter = [&](const std::string& element, const std::string& style) {
        if (!element.empty())
            page->runScript("document.getElementById('" + element + "').setAttribute('style', '" + style + "')",
                            "a write");
        auto size = page->layout(320);
        return size ? size->height : -1;
    };
    const double shown = heightAfter("", "");
    EXPECT_GT(heightAfter("p", "width: 100px"), shown);
    EXPECT_EQ(heightAfter("p", "color: red"), shown) << "the sheet's width again, not the last style's";
    EXPECT_EQ(heightAfter("t", "color: red"), shown) << "the table's own width attribute still";
}

}  // namespace
