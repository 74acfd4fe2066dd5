// A page's scripts spend one budget over the page's life, not one a run: pages that make many runs
// (timers, inline scripts, listeners) that each spin or store as much as one run may, as a hostile
// server would serve them. Budgets are small here so that the spinning takes little wall time; the
// loop runs on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/HtmlPage.h"
#include "platform/render/TextLayout.h"
#include "platform/web/PageScript.h"
#include "tests/support/HostileValues.h"
#include "tests/support/TestProcess.h"
#include "tests/web/PeakHeap.h"
#include "tests/web/WebWorld.h"

using testing_support::repeated;
using web_test::Console;
using web_test::scriptOf;
using web_test::WebWorld;
using Events = std::vector<std::string>;

namespace {

constexpr platform::web::ScriptBudgets kSmall{.pageSeconds = 0.2, .sliceSeconds = 0.02};

std::string evaluate(WebWorld& w, const std::string& script) {
    return w.web->stringByEvaluatingJavaScriptFromString(script);
}

// Every page also sets a timer for later, which must go with the rest once the budget is spent.
const std::string kLater = "<script>setTimeout(function () { document.title = 'later' }, 5000)</script>";

TEST(PageBudget, PagesWhoseScriptsSpinStopWithinTheirBudgetAndTheLoopDrawsBetween) {
    struct Case {
        const char* name;
        std::string page;
        // A stop inside a deep recursion unwinds thousands of frames, which in the checked build on
        // a busy machine can take this small budget whole in the first run: no frame falls between.
        bool drawsBetweenRuns = true;
    };
    const Case cases[] = {
        {"1,000 timers that spin",
         "<script>for (var i = 0; i < 1000; i++) setTimeout(function () { while (true) {} }, 0)"
         "</script>"},
        {"40 timers that spin",
         "<script>for (var i = 0; i < 40; i++) setTimeout(function () { for (;;) {} }, 10)</script>"},
        {"1,000 timers of text", "<script>for (var i = 0; i < 1000; i++) setTimeout('while (1) {}', 0)</script>"},
        {"400 inline scripts that spin", repeated("<script>while (true) {}</script>", 400)},
        {"20,000 load listeners that spin",
         "<script>for (var i = 0; i < 20000; i++) addEventListener('load', function () { while (true) {} })</script>"},
        {"ready listeners that spin",
         "<script>for (var i = 0; i < 500; i++)"
         " document.addEventListener('DOMContentLoaded', function () { for (;;) {} })</script>"},
        // Each catch calls again what was stopped: the stop holds until the run has ended.
        {"a recursion that catches its own stack error and recurses again, in timers",
         "<script>function f() { try { f() } catch (e) { f() } } for (var i = 0; i < 1000; i++) setTimeout(f, 0)"
         "</script>",
         false},
        {"a chain of timers that each spin a while",
         "<script>function tick() { setTimeout(tick, 0); var end = Date.now() + 3; while (Date.now() < end) {} }"
         " tick()</script>"},
        // Many short runs and calls rather than long ones.
        {"timers of short functions that set themselves again",
         "<script>var n = 0; function f() { n++; setTimeout(f, 0) } for (var i = 0; i < 100000; i++) f()</script>"},
        {"100,000 small attribute writes, in every timer",
         "<script>for (var t = 0; t < 1000; t++) setTimeout(function () {"
         " var p = document.getElementsByTagName('p')[0];"
         " for (var i = 0; i < 100000; i++) p.setAttribute('data-n', 'v' + i % 100) }, 0)</script>"},
        {"tens of thousands of load listeners of a little work each",
         "<script>var n = 0</script>" +
             repeated("<script>for (var i = 0; i < 10000; i++)"
                      " addEventListener('load', function () { for (var j = 0; j < 1000; j++) n++ })</script>",
                      10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebWorld w;
        platform::HtmlPage::installEngine({.layoutSeconds = web_test::kPageBudget, .scripts = kSmall});
        Console console;
        // The window's frames, as the host draws them between passes of the loop.
        int framesWhileWorking = 0;
        platform::web::PageScript* script = nullptr;
        auto frames = w.process.loop().scheduleTimer(1.0 / 60, true, [&](platform::Timer&) {
            if (script && script->secondsSpent() > 0 && !script->spent()) ++framesWhileWorking;
        });
        const double started = platform::web::ScriptHeap::cpuSeconds();
        w.web->loadHTMLString(c.page + kLater + "<p>页</p>");
        w.run();
        script = &scriptOf(w);
        w.process.advance(10);
        const double took = platform::web::ScriptHeap::cpuSeconds() - started;
        frames->invalidate();

        EXPECT_TRUE(script->spent());
        // A run stops at its next check past its deadline, a few natives' time late, and then
        // unwinds: the recursion throws once for each of its 10,000 calls, which takes the checked
        // build some 0.15 s.
        EXPECT_LT(script->secondsSpent(), kSmall.pageSeconds + 0.25);
        // What is not counted as the page's (its layout, the loop's passes, a stop's unwinding)
        // stays small beside it.
        EXPECT_LT(took, 5.0);
        if (c.drawsBetweenRuns) {
            EXPECT_GE(framesWhileWorking, 2) << "the page's runs left the loop to draw";
        }
        EXPECT_EQ(console.count("past the page's budget: they stop"), 1u);
        EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
        EXPECT_NE(w.web->document()->title(), "later") << "its timers went with its budget";
        EXPECT_EQ(evaluate(w, "typeof setTimeout(function () {}, 0)"), "number") << "the app's own scripts still run";
        EXPECT_EQ(w.process.loop().pendingDeadlines(), 0u) << "and set no timer of the page's";
    }
}

// What scripts write into the page counts against one budget, whichever run writes it; writing the
// same place again replaces what was there. Memory is measured around the writes, at its largest.
TEST(PageBudget, WhatScriptsStoreInThePageIsCountedAgainstOneBudget) {
    // Time enough for the writes: the store's budget is what is tested.
    constexpr platform::web::ScriptBudgets kStore{
        .pageSeconds = 600, .sliceSeconds = 60, .storedBytes = 1024 * 1024, .heapBytes = 8 * 1024 * 1024};
    struct Case {
        const char* name;
        const char* write;  // n: the timer's number; s: 200 KB of text
        int written;        // writes that fit
    };
    const Case cases[] = {
        {"attributes of many names", "ps[0].setAttribute('data-' + n, s)", 5},
        {"attributes of many elements", "ps[n].setAttribute('title', s)", 5},
        // Held in 800 nodes of 256 bytes, each counted with what the engine keeps of a node.
        {"one long word in many elements", "ps[n].textContent = s", 2},
        {"styles", "ps[n].style.width = s", 5},
        {"the same attribute again", "ps[0].setAttribute('title', s)", 100},
        {"the same text again", "ps[0].textContent = s", 100},
        {"the title", "document.title = s + n", 100},
    };
    const std::string page = repeated("<p>段</p>", 100) +
                             "<script>var s = 'x', written = 0, refused = 0; while (s.length < 200 * 1024) s += s;"
                             "s = s.substring(0, 200 * 1024);"
                             "var ps = document.getElementsByTagName('p');";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebWorld w;
        platform::HtmlPage::installEngine({.layoutSeconds = web_test::kPageBudget, .scripts = kStore});
        w.show(page + "for (var i = 0; i < 100; i++) setTimeout(function (n) { try { " + c.write +
               "; written++ } catch (e) { if (e instanceof RangeError) refused++ } }, i, i)</script>");
        const web_test::PeakHeap peak;
        w.process.advance(1);
        EXPECT_EQ(evaluate(w, "written + ' ' + refused"),
                  std::to_string(c.written) + " " + std::to_string(100 - c.written));
        EXPECT_LE(scriptOf(w).storedBytes(), kStore.storedBytes);
        // Unbounded, 100 writes of 200 KB held 20 MB and more in the page; bounded, the page holds
        // its stored bytes (a style twice: as written and as parsed) and the heap what it may.
        EXPECT_LT(peak.grown(), 2 * kStore.storedBytes + kStore.heapBytes) << peak.grown();
    }
}

// A string as large as the heap lets a script build is refused where it would go into the page, before
// the page makes anything of it: the largest a write makes the process hold stays near the string.
TEST(PageBudget, LargeStringsAreRefusedBeforeThePageMakesAnythingOfThem) {
    constexpr platform::web::ScriptBudgets kLarge{.pageSeconds = 600, .sliceSeconds = 10};
    struct Case {
        const char* name;
        const char* script;
        const char* outcome;  // what the run's catch saw; "stopped" when the run could not go on
    };
    const Case cases[] = {
        // Four million words: cut into nodes before they were counted, it held gigabytes at once.
        {"a text of millions of words", "p.textContent = 'w '.repeat(4 * 1024 * 1024)", "RangeError"},
        {"a word of 12 MB", "p.textContent = 'w'.repeat(12 * 1024 * 1024)", "RangeError"},
        {"an attribute of 12 MB", "p.setAttribute('title', 'w'.repeat(12 * 1024 * 1024))", "RangeError"},
        {"a style of 12 MB", "p.style.width = 'w'.repeat(12 * 1024 * 1024)", "RangeError"},
        {"a title of 12 MB", "document.title = 'w'.repeat(12 * 1024 * 1024)", "RangeError"},
        {"an attribute within the budget", "p.setAttribute('title', 'w'.repeat(2 * 1024 * 1024))", "written"},
        // Past the heap's memory the run is refused every allocation, its catch too.
        {"a string past the heap", "p.textContent = 'w'.repeat(40 * 1024 * 1024)", "stopped"},
        {"a string doubled until it is past the heap", "var t = 'w'; for (;;) t += t", "stopped"},
    };
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::static_pointer_cast<platform::HtmlPage>(
            platform::HtmlPage::create("<p id='p'>段</p>", "", {}, {.scripts = kLarge}).document);
        ASSERT_TRUE(page);
        page->runScript("var r = 'stopped', p = document.getElementById('p')", "the setup");
        const web_test::PeakHeap peak;
        page->runScript(std::string("try { ") + c.script + "; r = 'written' } catch (e) { r = e.name }", "the write");
        const std::size_t grown = peak.grown();
        EXPECT_EQ(page->evaluate("r"), c.outcome);
        EXPECT_LE(page->script().storedBytes(), kLarge.storedBytes);
        // The string in the heap, and a copy or two as the page reads it.
        EXPECT_LT(grown, kLarge.heapBytes + 3 * kLarge.storedBytes) << grown;
        EXPECT_EQ(page->evaluate("typeof document.getElementById('p').textContent"), "string") << "the page goes on";
    }
}

// The bound on the text nodes scripts make counts only theirs: replacing what the page came with
// frees none of it, and what an element a script holds keeps stays counted.
TEST(PageBudget, TheTextNodeBoundCountsWhatScriptsMadeAndStillHold) {
    // The page alone, without a web view: a layout of 20,000 elements is not what is tested. Nor is
    // time: the page and its scripts have as long as they take.
    constexpr double kAsLongAsItTakes = 1e9;
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    auto page = std::static_pointer_cast<platform::HtmlPage>(
        platform::HtmlPage::create(
            "<div id='big'>" + repeated("<i>页</i>", 20000) +
                "</div><p id='a'></p><p id='b'></p><div id='holder'><span id='held'></span></div>",
            "", {},
            {.layoutSeconds = kAsLongAsItTakes,
             .scripts = {.pageSeconds = kAsLongAsItTakes, .sliceSeconds = kAsLongAsItTakes}})
            .document);
    ASSERT_TRUE(page);
    auto byId = [](const char* id) { return std::string("document.getElementById('") + id + "')"; };
    auto words = [](const std::string& element) {  // 15,000 nodes
        return element + ".textContent = new Array(7501).join('w ')";
    };
    struct Step {
        std::string script;
        const char* result;
    };
    const Step steps[] = {
        {words(byId("a")), "ok"},
        {byId("big") + ".textContent = 'x'", "ok"},
        {words(byId("b")), "RangeError"},
        {words(byId("a")), "ok"},  // again, in place of its own
        {byId("a") + ".textContent = ''; held = " + byId("held") + "; " + words("held"), "ok"},
        // Out of the page, the element the script holds keeps its text.
        {byId("holder") + ".textContent = 'x'; " + words(byId("b")), "RangeError"},
        {"held.textContent = ''; " + words(byId("b")), "ok"},
    };
    for (const Step& step : steps) {
        page->runScript("try { " + step.script + "; r = 'ok' } catch (e) { r = e.name }", "a step");
        EXPECT_EQ(page->evaluate("r"), step.result) << step.script;
    }
    EXPECT_EQ(page->script().textNodes(), 15002u);
}

}  // namespace
