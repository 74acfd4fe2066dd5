/*
 * Tests what scripts evaluated in a shown page give back as text, and what the page's DOM, layout,
 * alerts and time limits do in answer. Each test builds a fresh WebWorld, shows a page, and calls
 * evaluate, which runs the script against the web view's current document. Within one test the
 * page's script state carries over from one evaluation to the next, so some case lists depend on
 * their order. Alerts reach the web view's alerts list only when the world's loop runs, never from
 * inside an evaluation.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "info/ImageResizeScript.h"
#include "platform/foundation/Text.h"
#include "platform/render/HtmlPage.h"
#include "platform/web/PageScript.h"
#include "tests/web/WebWorld.h"

using web_test::WebWorld;

namespace {

// Returns the script's result as text; a failure, a stopped script and a missing page all give the
// empty string, so tests that expect "" cannot tell those apart by the result alone.
std::string evaluate(WebWorld& w, const std::string& script) { return w.web->stringByEvaluatingJavaScriptFromString(script); }

TEST(WebScript, ResultsComeBackAsTextAndFailuresAsNothing) {
    WebWorld w;
    // Evaluated before show, so there is no document yet and even valid arithmetic gives "".
    EXPECT_EQ(evaluate(w, "1+2"), "") << "no page, no script";
    w.show("<p>x</p>");
    struct Case {
        const char* script;
        const char* result;
    };
    // Run in order on one page, so the third case's `a` is still defined at the end. undefined and
    // null come back as "", like thrown errors, unknown names and endless recursion; objects come
    // back through their toString, and a toString that throws also gives "".
    for (const Case& c : {Case{"1+2", "3"}, Case{"'配' + '送'", "配送"}, Case{"var a = 5; a * 2", "10"},
                          Case{"undefined", ""}, Case{"null", ""}, Case{"({})", "[object Object]"},
                          Case{"[1,2]", "1,2"}, Case{"true", "true"}, Case{"throw new Error('x')", ""},
                          Case{"syntax error here", ""}, Case{"nosuchname.x", ""},
                          Case{"function f() { return f(); } f()", ""},
                          Case{"({toString: function() { throw 1; }})", ""}}) {
        EXPECT_EQ(evaluate(w, c.script), c.result) << c.script;
    }
    // `a` was set to 5 by the third case; a fresh script context per evaluation would give ""
    // here.
    EXPECT_EQ(evaluate(w, "a"), "5") << "the page's script state lives on between evaluations";
}

TEST(WebScript, ScriptsThatRunAwayAreStoppedAndTheNextOneRuns) {
    WebWorld w;
    w.show("<p>x</p>");
    // A plain loop, a loop that catches whatever ends its inner loop, endless memory growth, and a
    // runaway inside toString while the result is turned into text. The second passes only if the
    // stop cannot be swallowed by the script's own catch.
    for (const char* script : {"while (true) {}", "for (;;) { try { while (true) {} } catch (e) {} }",
                               "var a = []; for (;;) a.push(new Array(100000).join('x'))",
                               "({toString: function() { for (;;) {} }})"}) {
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(evaluate(w, script), "") << script;
        // Real time from steady_clock, not the world's loop clock, because a stuck engine would
        // stall the loop too.
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LT(seconds, 5.0) << script;
        // After each stop the engine must still evaluate, so stopping a script must leave the
        // page's context usable.
        EXPECT_EQ(evaluate(w, "40 + 2"), "42") << "after " << script;
    }
}

TEST(WebScript, TheDomOverThePage) {
    WebWorld w;
    w.show(
        "<html><head><meta name='viewport' content='width=device-width'></head><body>"
        "<p id='a' class='c'>第一段</p><p>second</p><input name='phone' value='1'><input name='phone'>"
        "<div style='color: red'>box</div></body></html>");
    struct Case {
        const char* script;
        const char* result;
    };
    // Order matters: `p` is defined by the setAttribute case and reused later, and `d` by the
    // first style case and reused by the next three. Tag names match in either case ('P'); a
    // missing attribute is null, which comes back as "". A number given to style.height gains
    // "px", an emptied width leaves the style attribute, and a width with a ';' in it is refused,
    // leaving it empty.
    for (const Case& c : {
             Case{"document.getElementsByTagName('p').length", "2"},
             Case{"document.getElementsByTagName('P')[0].text", "第一段"},
             Case{"document.getElementsByTagName('p')[1].tagName", "P"},
             Case{"document.getElementsByTagName('*').length > 8", "true"},
             Case{"document.getElementsByName('phone').length", "2"},
             Case{"document.getElementsByName('nothing').length", "0"},
             Case{"document.getElementsByTagName('p')[0].getAttribute('id')", "a"},
             Case{"document.getElementsByTagName('p')[0].getAttribute('missing')", ""},
             Case{"document.getElementsByTagName('p')[0].getAttribute('missing') === null", "true"},
             Case{
                 "var p = document.getElementsByTagName('p')[1]; p.setAttribute('title', 't'); p.getAttribute('title')",
                 "t"},
             Case{"document.getElementsByTagName('p')[0] === document.getElementsByTagName('p')[0]", "true"},
             Case{"document.head.tagName", "HEAD"},
             Case{"document.images.length", "0"},
             Case{"p.setAttribute('title', undefined); p.getAttribute('title')", "undefined"},
             Case{"var d = document.getElementsByTagName('div')[0]; d.style.width = '100px'; d.style.width", "100px"},
             Case{"d.style.height = 50; d.getAttribute('style')", "color: red; width: 100px; height: 50px;"},
             Case{"d.style.width = ''; d.getAttribute('style')", "color: red; height: 50px;"},
             Case{"d.style.width = '1px; background: url(x)'; d.style.width", ""},
             Case{"document.createElement('div')", ""},
             Case{"document.head.appendChild(document.getElementsByTagName('p')[0])", ""},
             Case{"window.document === document", "true"},
         }) {
        EXPECT_EQ(evaluate(w, c.script), c.result) << c.script;
    }
}

// The registration terms fit the page to the view: the viewport's content becomes the view's width.
TEST(WebScript, TheTermsPageSetsTheViewport) {
    WebWorld w;
    w.show("<html><head><meta name='viewport' content='width=device-width'></head><body>条款</body></html>");
    // With %f the width keeps its decimals, as 320.000000 for a 320-point frame; the test only
    // needs the same text to come back.
    std::string content = platform::format(
        "width=%f, initial-scale=1.0, minimum-scale=1.0, maximum-scale=1.0, user-scalable=no", w.web->frame().width());
    evaluate(w, "document.getElementsByName(\"viewport\")[0].content = \"" + content + "\";");
    // The value set through the content property must read back the same both as the property and
    // as the attribute.
    EXPECT_EQ(evaluate(w, "document.getElementsByName('viewport')[0].content"), content);
    EXPECT_EQ(evaluate(w, "document.getElementsByName('viewport')[0].getAttribute('content')"), content);
}

TEST(WebScript, TheResizeScriptFitsWidePicturesTo300KeepingTheirAspect) {
    WebWorld w;
    w.web->loadHTMLString(
        "<html><head></head><body style='margin:0'>"
        "<img src='http://127.0.0.1:9/fixed.png' width=600 height=400>"
        "<img src='http://127.0.0.1:9/free.png'>"
        "<img src='http://127.0.0.1:9/onlywidth.png' width=450>"
        "<img src='http://127.0.0.1:9/narrow.png' width=300 height=100>"
        "</body></html>",
        "");
    w.run();
    // Answers the picture requests with 600 x 400 pictures; the load must then have finished.
    w.answerPictures(600, 400);
    ASSERT_EQ(w.recorder->events.back(), "finish");
    // The app's own script, as the message and help pages inject it after every load.
    evaluate(w, ImageResizeScript::kScript);
    evaluate(w, ImageResizeScript::kCall);
    // Fixed 600x400 halves to 300x200; the free picture takes its own 600x400 and halves too;
    // width 450 alone keeps the 3:2 aspect, 450x300, then scales to 300x200; 300x100 is already no
    // wider than 300 and stays.
    EXPECT_EQ(evaluate(w, "var s = []; for (var i = 0; i < document.images.length; i++)"
                          " s.push(document.images[i].width + 'x' + document.images[i].height); s.join(' ')"),
              "300x200 300x200 300x200 300x100");
}

TEST(WebScript, PictureSizesFromScriptsAreLaidOutWithinThePage) {
    WebWorld w;
    w.web->loadHTMLString("<body style='margin:0'><img src='http://127.0.0.1:9/a.png'><p>after</p></body>", "");
    w.run();
    w.answerPictures(600, 400);
    double tall = w.web->scrollView()->contentSize().height;
    // With margin 0 the page is 320 points wide, so 600x400 lays out as 320 x 213.3; the lower
    // bound is 212.3, and under 400 shows it was not left at its own size.
    EXPECT_GT(tall, 400 * 320 / 600 - 1) << "as wide as the page at most, the aspect kept";
    EXPECT_LT(tall, 400);
    // Negative, zero, non-numeric and enormous sizes; the page height must stay above 0 and at
    // most 10100.
    for (const char* script : {"document.images[0].width = -20", "document.images[0].width = 0",
                               "document.images[0].height = 'lots'", "document.images[0].width = 1e12"}) {
        evaluate(w, script);
        double h = w.web->scrollView()->contentSize().height;
        EXPECT_GT(h, 0) << script;
        EXPECT_LE(h, 10000 + 100) << script;
    }
    evaluate(w, "document.images[0].setAttribute('width', '100'); document.images[0].setAttribute('height', '50')");
    // At 100x50 the picture is about 163 points shorter than the 213 it had, so the height must
    // drop by more than 100, proving the attribute change laid the page out again.
    EXPECT_LT(w.web->scrollView()->contentSize().height, tall - 100) << "a change lays the page out again";
}

// The app's alerts come through the loop like the page's; handlers in attributes and javascript:
// links are not among what the page runs.
TEST(WebScript, AlertGoesToTheHookThroughTheLoopAndAttributeHandlersNeverRun) {
    WebWorld w;
    w.show(
        "<html><head></head>"
        "<body onload=\"alert('onload')\"><img src='x' onerror=\"alert('onerror')\">"
        "<a href=\"javascript:alert('link')\">a</a></body></html>");
    // Evaluating and running the loop gives any queued work its chance; onload, onerror and the
    // javascript: link must still have raised no alert.
    evaluate(w, "1");
    w.run();
    EXPECT_TRUE(w.web->alerts.empty());
    // One at a time: each is delivered before the next is made.
    for (const char* script : {"alert('支付成功')",
                               "var s = document.createElement('script'); s.text = 'alert(\"appended\")';"
                               " document.head.appendChild(s)",
                               "alert()"}) {
        const std::size_t before = w.web->alerts.size();
        evaluate(w, script);
        // Checked right after evaluate and before run: the alert is queued, not delivered inside
        // the script. An appended script element's text does run, and alert() with no argument
        // records "undefined".
        EXPECT_EQ(w.web->alerts.size(), before) << "never from inside the script";
        w.run();
    }
    EXPECT_EQ(w.web->alerts, (std::vector<std::string>{"支付成功", "appended", "undefined"}));
}

// The app's script may call what the page has replaced: that time is the page's, within what its
// budget has left; once it is spent the app's own script still runs, within a slice.
TEST(WebScript, WhatTheAppsScriptCallsOfThePageCountsAgainstThePagesBudget) {
    // The page's scripts get 0.2 s in all and 0.02 s per slice.
    constexpr platform::web::ScriptBudgets kSmall{.pageSeconds = 0.2, .sliceSeconds = 0.02};
    WebWorld w;
    // Installed before show, so the page shown below runs under kSmall.
    platform::HtmlPage::installEngine({.layoutSeconds = web_test::kPageBudget, .scripts = kSmall});
    web_test::Console console;
    w.show(
        "<meta name='viewport' content='width=device-width'>"
        "<script>document.getElementsByName = function () { while (true) {} }</script>");
    const auto& script = web_test::scriptOf(w);
    const std::string viewport = "document.getElementsByName(\"viewport\")[0].content = \"width=320\"";
    EXPECT_EQ(evaluate(w, viewport), "");
    EXPECT_TRUE(script.spent());
    // The first call runs the page's loop until the whole page budget is gone; 0.25 s of slack
    // covers the machine, and the console reports the overrun once.
    EXPECT_LT(script.secondsSpent(), kSmall.pageSeconds + 0.25);
    EXPECT_EQ(console.count("past the page's budget: they stop"), 1u);
    const double spent = script.secondsSpent();
    EXPECT_EQ(evaluate(w, viewport), "");
    // With the budget spent, the page's loop now gets one slice at most, so the second call adds
    // under 0.02 s plus slack.
    EXPECT_LT(script.secondsSpent() - spent, kSmall.sliceSeconds + 0.25);
    EXPECT_EQ(evaluate(w, "40 + 2"), "42") << "the app's own script still runs";
}

}  // namespace
