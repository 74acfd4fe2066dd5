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
    // Laid out with room to spare: what is stopped here is scripts, and a busy machine's slow
    // layout of the larger page must not refuse it first.
    std::shared_ptr<platform::HtmlPage> make(const std::string& html = kPage) {
        platform::PageBudgets budgets;
        budgets.layoutSeconds = 60;
        return std::static_pointer_cast<platform::HtmlPage>(platform::HtmlPage::create(html, "", {}, budgets).document);
    }
};

TEST(NativeStop, ARunStoppedAtAnAllocationInsideANativeLeavesThePageWhole) {
    struct Native {
        const char* name;
        const char* setup;
        const char* call;
        int timersIfFinished = 0, timersIfStopped = 0;  // the page's timers the call leaves set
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
        {"setTimeout", "", "setTimeout(function (a) { fired++ }, 10, 'x')", 1, 0},
        {"clearTimeout", "var t = setTimeout(function () { fired++ }, 10);", "clearTimeout(t)", 0, 1},
        {"addEventListener", "", "addEventListener('load', function () {})"},
        {"appendChild", "var s = document.createElement('script'); s.text = 'var ran = 1';",
         "document.head.appendChild(s)"},
        {"location", "", "location.href"},
    };
    Pages pages;
    const std::string whole = pages.make()->evaluate(kWhole);
    ASSERT_EQ(whole, "9 true");
    for (const Native& native : natives) {
        SCOPED_TRACE(native.name);
        auto prepared = [&] {
            auto page = pages.make();
            page->runScript(std::string("var fired = 0, finished = false;") + native.setup + "function call() { " +
                                native.call + "; finished = true }",
                            "the setup");
            return page;
        };
        // What the call takes with room to spare, and the page it leaves.
        auto probe = prepared();
        const std::size_t before = probe->script().heapBytes();
        probe->runScript("call()", "the call");
        ASSERT_EQ(probe->evaluate("finished"), "true");
        const std::size_t taken =
            std::max<std::size_t>(probe->script().heapBytes() - std::min(before, probe->script().heapBytes()), 256);
        const std::string after = probe->evaluate(kWhole);
        // The heap is refused what the call asks past a limit, at points spread over what it takes.
        int stops = 0;
        for (std::size_t point = 0; point < 8; ++point) {
            const std::size_t room = taken * point / 8;
            auto page = prepared();
            auto& script = page->script();
            const auto budgets = script.budgets();
            auto tight = budgets;
            tight.heapBytes = script.heapBytes() + room;
            script.setBudgets(tight);
            page->runScript("call()", "the call");
            script.setBudgets(budgets);
            const bool finished = page->evaluate("finished") == "true";
            stops += finished ? 0 : 1;
            const std::string now = page->evaluate(kWhole);
            EXPECT_TRUE(now == whole || now == after) << now << ", with " << room << " bytes of room";
            // A timer is set with its handler or not at all.
            pages.process.advance(1);
            EXPECT_EQ(page->evaluate("fired"),
                      std::to_string(finished ? native.timersIfFinished : native.timersIfStopped))
                << "with " << room << " bytes of room";
        }
        EXPECT_GT(stops, 0);
    }
}

// The time is up while a native walks a large page: the stop comes at its next allocation.
TEST(NativeStop, ARunWhoseTimeIsUpInsideANativeLeavesThePageWhole) {
    Pages pages;
    auto page = pages.make(testing_support::repeated("<p>x</p>", 5000));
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
    EXPECT_EQ(whole.substr(0, whole.find(' ')), "5003");
}

}  // namespace
