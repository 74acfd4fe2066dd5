// A run stopped at its budget while one of the page's native functions runs (the engine refuses it
// memory, or its time is up, at any allocation) leaves the page whole: every element keeps its
// script object, a timer is set with its handler or not at all, and nothing is leaked (the
// sanitizer build's leak check runs over this program).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/HtmlPage.h"
#include "platform/render/TextLayout.h"
#include "platform/web/PageScript.h"
#include "tests/support/HostileValues.h"
#include "tests/support/TestProcess.h"

namespace {

const std::string kPage =
    "<html><head><title>t</title></head><body><p id='a' name='n'>一</p><p name='n'>二</p>"
    "<img src='https://img.example/x.png' width=10><div id='d' style='color: red'>三 <b>四</b></div></body></html>";

// Every element has its object, and each object is the same each time.
constexpr const char* kWhole =
    "var all = document.getElementsByTagName('*'), whole = all.length;"
    "for (var i = 0; i < all.length; i++) if (!all[i] || typeof all[i].tagName != 'string') whole = -1;"
    "whole + ' ' + (document.getElementById('a') === document.getElementsByTagName('p')[0])";

struct Pages {
    testing_support::TestProcess process;
    Pages() { platform::TextLayout::installMeasurer(); }
    std::shared_ptr<platform::HtmlPage> make(const std::string& html = kPage) {
        return std::static_pointer_cast<platform::HtmlPage>(platform::HtmlPage::create(html, "", {}).document);
    }
};

TEST(NativeStop, ARunStoppedAtAnyAllocationInsideANativeLeavesThePageWhole) {
    struct Native {
        const char* name;
        const char* setup;
        const char* call;
    };
    const Native natives[] = {
        {"getElementsByTagName", "", "document.getElementsByTagName('*')"},
        {"getElementsByName", "", "document.getElementsByName('n')"},
        {"getElementById", "", "document.getElementById('d')"},
        {"images", "", "document.images"},
        {"head", "", "document.head"},
        {"textContent", "var d = document.getElementById('d');", "d.textContent"},
        {"innerHTML", "var d = document.getElementById('d');", "d.innerHTML"},
        {"setAttribute", "var d = document.getElementById('d');",
         "d.setAttribute('title', 'x'); d.getAttribute('title')"},
        {"textContent set", "var d = document.getElementById('d');", "d.textContent = 'a b c'"},
        {"style", "var d = document.getElementById('d');", "d.style.width = '5px'; d.style.width"},
        {"title", "", "document.title = 'new'; document.title"},
        {"width", "var img = document.images[0];", "img.width = 20; img.width"},
        {"setTimeout", "", "setTimeout(function (a) { fired++ }, 10, 'x')"},
        {"clearTimeout", "var t = setTimeout(function () { fired++ }, 10);", "clearTimeout(t)"},
        {"addEventListener", "", "addEventListener('load', function () { heard++ })"},
        {"appendChild", "var s = document.createElement('script'); s.text = 'var ran = 1';",
         "document.head.appendChild(s)"},
        {"location", "", "location.href"},
    };
    Pages pages;
    const std::string whole = pages.make()->evaluate(kWhole);
    ASSERT_EQ(whole, "9 true");
    for (const Native& native : natives) {
        SCOPED_TRACE(native.name);
        // The memory the run may take grows by a step at a time, from none beyond what the page
        // holds, until the call finishes: the refusal falls on each of its allocations in turn.
        bool finished = false;
        int stops = 0;
        for (std::size_t room = 0; !finished && room < 64 * 1024; room += 16) {
            auto page = pages.make();
            auto& script = page->script();
            page->runScript(std::string("var fired = 0, heard = 0, finished = false;") + native.setup, "the setup");
            const auto budgets = script.budgets();
            auto tight = budgets;
            tight.heapBytes = script.heapBytes() + room;
            script.setBudgets(tight);
            page->runScript(std::string(native.call) + "; finished = true", "the call");
            script.setBudgets(budgets);
            finished = page->evaluate("finished") == "true";
            stops += finished ? 0 : 1;
            EXPECT_EQ(page->evaluate(kWhole), whole) << "with " << room << " bytes of room";
            // A timer is set with its handler or not at all.
            const std::size_t timers = pages.process.loop().pendingDeadlines();
            page->dispatchEvent("load");
            pages.process.advance(1);
            EXPECT_EQ(page->evaluate("fired"), std::to_string(timers)) << "with " << room << " bytes of room";
        }
        EXPECT_TRUE(finished);
        EXPECT_GT(stops, 0);
    }
}

// The time is up while a native walks a large page: the stop comes at its next allocation.
TEST(NativeStop, ARunWhoseTimeIsUpInsideANativeLeavesThePageWhole) {
    Pages pages;
    auto page = pages.make(testing_support::repeated("<p>x</p>", 20000));
    auto budgets = page->script().budgets();
    budgets.sliceSeconds = 0.002;
    page->script().setBudgets(budgets);
    for (int run = 0; run < 5; ++run) {
        page->runScript("for (;;) { document.getElementsByTagName('*'); document.getElementsByName('x') }", "a walk");
        pages.process.advance(1);  // each run takes the pass's slice
    }
    budgets.sliceSeconds = 1;
    page->script().setBudgets(budgets);
    const std::string whole = page->evaluate(kWhole);
    EXPECT_EQ(whole.substr(0, whole.find(' ')), "20003");
}

}  // namespace
