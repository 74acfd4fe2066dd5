// A page's scripts spend one budget over the page's life, not one a run: pages that make many runs
// (timers, inline scripts, listeners) that each spin or store as much as one run may, as a hostile
// server would serve them. Budgets are small here so that the spinning takes little wall time; the
// loop runs on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/TextLayout.h"
#include "platform/web/PageScript.h"
#include "tests/support/HostileValues.h"
#include "tests/support/TestProcess.h"
#include "tests/web/HeapInUse.h"
#include "tests/web/WebWorld.h"

using testing_support::repeated;
using web_test::WebWorld;
using Events = std::vector<std::string>;

namespace {

constexpr platform::web::ScriptBudgets kSmall{.pageSeconds = 0.2, .sliceSeconds = 0.02};

platform::web::PageScript& scriptOf(WebWorld& w) {
    auto page = std::dynamic_pointer_cast<platform::HtmlPage>(w.web->document());
    if (!page) throw std::runtime_error("no page shown");
    return page->script();
}

std::string evaluate(WebWorld& w, const std::string& script) {
    return w.web->stringByEvaluatingJavaScriptFromString(script);
}

struct Console {
    std::vector<std::string> lines;
    Console() {
        platform::Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~Console() { platform::Log::setSink({}); }
    std::size_t count(const std::string& part) const {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

// Every page also sets a timer for later, which must go with the rest once the budget is spent.
const std::string kLater = "<script>setTimeout(function () { document.title = 'later' }, 5000)</script>";

TEST(PageBudget, PagesWhoseScriptsSpinStopWithinTheirBudgetAndTheLoopDrawsBetween) {
    struct Case {
        const char* name;
        std::string page;
    };
    const Case cases[] = {
        {"1,000 timers that spin",
         "<script>for (var i = 0; i < 1000; i++) setTimeout(function () { while (true) {} }, 0)"
         "</script>"},
        {"40 timers that spin",
         "<script>for (var i = 0; i < 40; i++) setTimeout(function () { for (;;) {} }, 10)</script>"},
        {"1,000 timers of text", "<script>for (var i = 0; i < 1000; i++) setTimeout('while (1) {}', 0)</script>"},
        {"400 inline scripts that spin", repeated("<script>while (true) {}</script>", 400)},
        {"2,000 load listeners that spin",
         "<script>for (var i = 0; i < 2000; i++) addEventListener('load', function () { while (true) {} })</script>"},
        {"ready listeners that spin",
         "<script>for (var i = 0; i < 500; i++) document.addEventListener('DOMContentLoaded', function () { for (;;) "
         "{} "
         "})</script>"},
        {"a chain of timers that each spin a while",
         "<script>function tick() { setTimeout(tick, 0); var end = Date.now() + 3; while (Date.now() < end) {} }"
         " tick()</script>"},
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
        const auto started = std::chrono::steady_clock::now();
        w.web->loadHTMLString(c.page + kLater + "<p>页</p>");
        w.run();
        script = &scriptOf(w);
        w.process.advance(10);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        frames->invalidate();

        EXPECT_TRUE(script->spent());
        // A run stops at its next check past its deadline: a few natives' time late at most.
        EXPECT_LT(script->secondsSpent(), kSmall.pageSeconds + kSmall.sliceSeconds + 0.1);
        EXPECT_LT(wall, 5.0);
        EXPECT_GE(framesWhileWorking, 2) << "the page's runs left the loop to draw";
        EXPECT_EQ(console.count("past the page's budget: they stop"), 1u);
        EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
        EXPECT_NE(w.web->document()->title(), "later") << "its timers went with its budget";
        EXPECT_EQ(evaluate(w, "typeof setTimeout(function () {}, 0)"), "number") << "the app's own scripts still run";
        EXPECT_EQ(w.process.loop().pendingDeadlines(), 0u) << "and set no timer of the page's";
    }
}

// What scripts write into the page counts against one budget, whichever run writes it; writing the
// same place again replaces what was there. Memory is measured around the largest writes.
TEST(PageBudget, WhatScriptsStoreInThePageIsCountedAgainstOneBudget) {
    // Time enough for the writes: the store's budget is what is tested.
    constexpr platform::web::ScriptBudgets kStore{
        .pageSeconds = 60, .sliceSeconds = 2, .storedBytes = 1024 * 1024, .heapBytes = 8 * 1024 * 1024};
    struct Case {
        const char* name;
        const char* write;  // n: the timer's number; s: 200 KB of text
        int written;        // writes that fit
    };
    const Case cases[] = {
        {"attributes of many names", "ps[0].setAttribute('data-' + n, s)", 5},
        {"attributes of many elements", "ps[n].setAttribute('title', s)", 5},
        {"one long word in many elements", "ps[n].textContent = s", 5},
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
        const std::size_t before = web_test::heapInUse();
        w.process.advance(1);
        const std::size_t grown = web_test::heapInUse() - std::min(before, web_test::heapInUse());
        EXPECT_EQ(evaluate(w, "written + ' ' + refused"),
                  std::to_string(c.written) + " " + std::to_string(100 - c.written));
        EXPECT_LE(scriptOf(w).storedBytes(), kStore.storedBytes);
        // Unbounded, 100 writes of 200 KB held 20 MB and more in the page; bounded, the page holds
        // its stored bytes and the heap what it may.
        EXPECT_LT(grown, kStore.storedBytes + kStore.heapBytes + 4 * 1024 * 1024) << grown;
    }
}

// The bound on the text nodes scripts make counts only theirs: replacing what the page came with
// frees none of it, and what an element a script holds keeps stays counted.
TEST(PageBudget, TheTextNodeBoundCountsWhatScriptsMadeAndStillHold) {
    // The page alone, without a web view: a layout of 30,000 elements is not what is tested.
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    auto page = std::static_pointer_cast<platform::HtmlPage>(
        platform::HtmlPage::create(
            "<div id='big'>" + repeated("<i>页</i>", 30000) +
                "</div><p id='a'></p><p id='b'></p><div id='holder'><span id='held'></span></div>",
            "", {})
            .document);
    ASSERT_TRUE(page);
    const std::string words = "new Array(7501).join('w ')";  // 15,000 nodes
    struct Step {
        std::string script;
        const char* result;
    };
    const Step steps[] = {
        {"document.getElementById('a').textContent = " + words + "; 'ok'", "ok"},
        {"document.getElementById('big').textContent = 'x'; 'ok'", "ok"},
        {"try { document.getElementById('b').textContent = " + words + "; 'ok' } catch (e) { e.name }", "RangeError"},
        {"document.getElementById('a').textContent = " + words + "; 'written again'", "written again"},
        {"document.getElementById('a').textContent = ''; document.getElementById('held').textContent = " + words +
             "; 'ok'",
         "ok"},
        {"document.getElementById('holder').textContent = 'x'; try { document.getElementById('b').textContent = " +
             words + "; 'ok' } catch (e) { e.name }",
         "RangeError"},
        {"document.getElementById('held').textContent = ''; document.getElementById('b').textContent = " + words +
             "; 'ok'",
         "ok"},
    };
    for (const Step& step : steps) EXPECT_EQ(page->evaluate(step.script), step.result) << step.script;
    EXPECT_EQ(page->script().textNodes(), 15002u);
}

}  // namespace
