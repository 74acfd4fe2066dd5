// A page that keeps changing itself: what its scripts change is laid out at most once a frame, just
// before the frame is drawn; laying it out is the scripts' time, so once their budget is spent the
// page stops changing and its last layout stays on screen; and all along the window draws and a
// tap lands. The host's frames run on the virtual clock as the desktop runs them: a pass of the
// loop, then the frame's layout pass and, now and then, its drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/HtmlPage.h"
#include "platform/render/Renderer.h"
#include "platform/web/PageScript.h"
#include "tests/support/HostileValues.h"
#include "tests/web/WebWorld.h"

using testing_support::repeated;
using web_test::Console;
using web_test::WebWorld;
using Events = std::vector<std::string>;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr platform::web::ScriptBudgets kBudget{.pageSeconds = 0.3, .sliceSeconds = 0.03};
constexpr const char* kLink = "https://shop.example/next";

// A link on top, then `elements`; `chains` chains of setTimeout(f, 0) each make `change` (of the
// elements `all`, its run number n, its chain k) a run, for ever.
std::string changingPage(const std::string& elements, int chains, const std::string& change) {
    return "<body style='margin:0'><a href='" + std::string(kLink) + "' style='display:block;height:40px'>下一页</a>" +
           elements +
           "<script>var all = document.getElementsByTagName('div').length ? document.getElementsByTagName('div')"
           " : document.getElementsByTagName('p');"
           "function chain(k) { var n = 0; function f() { n++; " +
           change +
           "; setTimeout(f, 0) } setTimeout(f, 0) }"
           "for (var k = 0; k < " +
           std::to_string(chains) + "; k++) chain(k)</script></body>";
}

// The host around the web view: a pass of the loop, then the frame laid out, and drawn when asked.
class Host {
public:
    explicit Host(WebWorld& w) : w(w) {}

    void frame(bool draw) {
        w.process.clock().set(w.process.clock().now() + kFrame);
        w.process.loop().runOnce(0);
        if (!draw) return w.ui.layout();
        if (auto bitmap = renderer.renderScreen(); bitmap && bitmap->width() == 640) ++drawn;
    }

    int drawn = 0;

private:
    WebWorld& w;
    platform::Renderer renderer;
};

TEST(PageFrames, APageThatKeepsChangingIsLaidOutOnceAFrameUnderItsBudgetWhileTheWindowDrawsAndTakesTaps) {
    struct Case {
        const char* name;
        std::string page;
    };
    const Case cases[] = {
        {"100 chains each changing a word among floated divs",
         changingPage(repeated("<div style='float:left;width:60px'>字 词</div>", 300), 100,
                      "all[(k * 37 + n) % all.length].textContent = '改' + n")},
        // Each run is a trifle: the layouts are what the page costs.
        {"one chain writing an attribute among paragraphs",
         changingPage(repeated("<p>一段不长的文字，一段不长的文字。</p>", 300), 1,
                      "all[n % all.length].setAttribute('title', 'v' + n)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebWorld w;
        platform::HtmlPage::installEngine({.layoutSeconds = web_test::kPageBudget, .scripts = kBudget});
        Console console;
        w.web->loadHTMLString(c.page, "https://shop.example/");
        w.run();
        ASSERT_EQ(w.recorder->events, (Events{"start", "finish"}));
        auto page = std::dynamic_pointer_cast<platform::HtmlPage>(w.web->document());
        ASSERT_TRUE(page);
        const auto& script = page->script();
        w.recorder->allow = false;
        w.recorder->events.clear();

        Host host(w);
        int frames = 0, framesChanged = 0;
        while (!script.spent() && frames < 600) {
            const std::size_t before = page->layouts();
            host.frame(frames % 4 == 0);
            ++frames;
            ASSERT_LE(page->layouts(), before + 1) << "laid out at most once a frame, at frame " << frames;
            if (page->layouts() > before) ++framesChanged;
            if (frames == 6) {
                w.ui.tapAt({100, 64 + 20});
                EXPECT_EQ(w.recorder->events, Events{"ask " + std::string(kLink) + " link"}) << "the tap landed";
            }
        }
        EXPECT_TRUE(script.spent()) << "the layouts count against the page's budget";
        EXPECT_LT(script.secondsSpent(), kBudget.pageSeconds + 0.5);
        EXPECT_GE(framesChanged, 4) << "the page changed on screen, a frame at a time";
        EXPECT_GE(host.drawn, 2);
        EXPECT_EQ(console.count("past the page's budget: they stop"), 1u);

        // Spent: the page no longer changes, and what it last showed stays.
        const std::size_t layouts = page->layouts();
        const double height = w.web->scrollView()->contentSize().height;
        for (int i = 0; i < 30; ++i) host.frame(i % 10 == 0);
        EXPECT_EQ(page->layouts(), layouts);
        EXPECT_EQ(w.web->document(), page);
        EXPECT_EQ(w.web->scrollView()->contentSize().height, height);
        EXPECT_GT(height, 40);
        EXPECT_EQ(w.process.loop().pendingDeadlines(), 0u) << "its timers went";
    }
}

}  // namespace
