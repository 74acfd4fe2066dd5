// A page's own scripts: run in document order once the page is parsed, before the load finishes,
// each a run of its own under the page's one budget, with the page's timers on the run loop and
// what they ask of the web view (an alert, another address) answered once they have returned.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "platform/graphics/Bitmap.h"
#include "platform/render/HtmlPage.h"
#include "tests/web/WebWorld.h"

using web_test::Console;
using web_test::WebWorld;
using Events = std::vector<std::string>;

namespace {

constexpr const char* kPage = "https://shop.example/pay/order";

std::string evaluate(WebWorld& w, const std::string& script) {
    return w.web->stringByEvaluatingJavaScriptFromString(script);
}

double contentHeight(WebWorld& w) { return w.web->scrollView()->contentSize().height; }

// Text long enough to take many lines at the web view's width.
std::string longText() {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "今天的订单已经全部送达，谢谢。";
    return text;
}

TEST(PageScripts, RunInDocumentOrderFromThePageAndItsOwnOriginAndChangeThePage) {
    WebWorld w;
    Console console;
    w.open(kPage,
           "<html><head><title>支付</title><script>var order = ['inline'];</script>"
           "<script src='steps.js'></script>"
           "<script src='https://cdn.example/lib.js'>order.push('text of a src script')</script>"
           "<script src='//cdn.example/other.js'></script>"
           "<script type='text/template'>order.push('template')</script>"
           "<script type='module'>order.push('module')</script>"
           "<script type='text/javascript; charset=utf-8'>order.push('with parameters')</script>"
           "<script language='vbscript'>order.push('vbscript')</script>"
           "<script type=' Text/JavaScript '>order.push('typed');"
           " document.getElementById('note').textContent = '" +
               longText() +
               "';</script>"
               "</head><body style='margin:0'><p id='note'>短</p></body></html>");
    EXPECT_EQ(w.recorder->events, (Events{"ask " + std::string(kPage) + " other", "start"}))
        << "the load waits for the page's script";
    EXPECT_EQ(evaluate(w, "order.join()"), "inline") << "what follows a src script waits for it";
    ASSERT_EQ(w.http->pending().size(), 1u) << "nothing is fetched from another origin";
    const auto& asked = w.http->request(w.http->pending()[0]);
    EXPECT_EQ(asked.url, "https://shop.example/pay/steps.js");
    EXPECT_EQ(asked.request.maxBodyBytes, platform::WebView::kMaxPageBytes);
    const double before = contentHeight(w);

    w.http->reply(asked.id, 200, "application/javascript", "order.push('steps.js')");
    w.run();
    EXPECT_EQ(evaluate(w, "order.join()"), "inline,steps.js,typed");
    EXPECT_EQ(w.recorder->events.back(), "finish");
    EXPECT_GT(contentHeight(w), before + 100) << "the page's new text is laid out";
    EXPECT_EQ(console.count("from another origin is not run"), 2u);
    EXPECT_EQ(w.http->count(), 2u);
}

TEST(PageScripts, AScriptThatCannotBeHadIsSkipped) {
    struct Case {
        const char* name;
        std::function<void(WebWorld&, std::size_t)> answer;
    };
    for (const Case& c :
         {Case{"missing",
               [](WebWorld&w, std::size_t id) { w.http->reply(id, 404, "text/html", "ran = 'the error page'"); }},
          Case{"no network", [](WebWorld&w, std::size_t id) { w.http->fail(id); }},
          Case{"too large", [](WebWorld&w, std::size_t id) {
                   w.http->fail(id, platform::HttpErrorCode::DataLengthExceedsMaximum, "too large");
               }}}) {
        SCOPED_TRACE(c.name);
        WebWorld w;
        w.open("http://127.0.0.1:8080/pay",
               "<script>var ran = 'first';</script><script src='/a.js'></script><script>ran += ', last'</script>");
        ASSERT_EQ(w.http->pending().size(), 1u) << "plain http from this machine, as pages";
        c.answer(w, w.http->pending()[0]);
        w.run();
        EXPECT_EQ(evaluate(w, "ran"), "first, last");
        EXPECT_EQ(w.recorder->events.back(), "finish");
    }
}

TEST(PageScripts, OneThatThrowsOrRunsAwayStopsAloneAndThePageStillFinishes) {
    WebWorld w;
    Console console;
    auto started = std::chrono::steady_clock::now();
    w.show(
        "<script>var ran = [];</script>"
        "<script>ran.push(1); throw new Error('boom'); ran.push('after the throw');</script>"
        "<script>ran.push(2); nosuchthing.call();</script>"
        "<script>ran.push(3); while (true) {}</script>"
        "<script>ran.push(4); var big = new ArrayBuffer(100 * 1024 * 1024); ran.push('100 MB');</script>"
        "<script>ran.push(5); var s = 'x'; for (;;) s += s;</script>"
        "<script>ran.push(6; syntax</script>"
        "<script>ran.push(7); document.getElementById('p').textContent = 'done';</script><p id='p'>");
    w.process.advance(1);  // each stop takes its pass's slice: the rest wait for the next
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
    EXPECT_EQ(evaluate(w, "ran.join()"), "1,2,3,4,5,7");
    EXPECT_LT(seconds, 10.0) << "half a second for the endless loop, less for the rest";
    EXPECT_EQ(console.count("web view: an inline script of the page threw Error: boom"), 1u);
    EXPECT_EQ(console.count("threw ReferenceError"), 1u);
    EXPECT_EQ(console.count("threw SyntaxError"), 1u);
    EXPECT_EQ(console.count("stopped: it ran past its time or memory budget"), 3u);
    EXPECT_EQ(evaluate(w, "document.getElementById('p').textContent"), "done");
}

// What a script sets is bounded as the page's own styles are; a script that still grows the page
// past what its layout may take, while it runs, has the page dropped under it and the load failed.
TEST(PageScripts, LengthsAScriptSetsAreBoundedAndAPageItGrowsTooFarIsDropped) {
    WebWorld w;
    w.show(
        "<div id='a'>x</div><script>document.getElementById('a').setAttribute('style', 'height:10000000px');"
        "document.getElementById('a').setAttribute('height', '1e9')</script>");
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
    EXPECT_GE(contentHeight(w), 100000);
    EXPECT_LE(contentHeight(w), 101000);

    // The page has finished; its timer grows it, and the next frame's layout drops it, and its
    // timers with it.
    WebWorld grown;
    std::string page;
    for (int i = 0; i < 40; ++i) page += "<div>x</div>";
    grown.show(page +
               "<script>setTimeout(function () { var divs = document.getElementsByTagName('div');"
               "for (var i = 0; i < divs.length; ++i) divs[i].setAttribute('style', 'height:100000px'); }, 10);"
               "setTimeout(function () { alert('later'); }, 20);</script>");
    EXPECT_EQ(grown.recorder->events, (Events{"start", "finish"}));
    grown.frames(1);
    EXPECT_EQ(grown.web->document(), nullptr);
    EXPECT_TRUE(grown.web->alerts.empty()) << "the dropped page's timers went with it";
}

TEST(PageScripts, TimersRunOnTheClockAndEndWithThePage) {
    WebWorld w;
    w.show(
        "<body style='margin:0'><p id='state'>等待</p><script>var fired = [];"
        "setTimeout(function (a, b) { fired.push(a + b);"
        " document.getElementById('state').textContent = '" +
        longText() +
        "'; }, 500, 'x', 'y');"
        "var cleared = setTimeout(function () { fired.push('cleared') }, 100); clearTimeout(cleared);"
        "setTimeout(\"fired.push('text')\", 250);</script></body>");
    const double before = contentHeight(w);
    // Whole binary fractions of a second, so that the deadlines are met exactly.
    const double tick = 1.0 / 1024;
    w.process.advance(0.25 - tick);
    EXPECT_EQ(evaluate(w, "fired.join()"), "");
    w.process.advance(tick);
    EXPECT_EQ(evaluate(w, "fired.join()"), "text");
    w.process.advance(0.25 - tick);
    EXPECT_EQ(evaluate(w, "fired.join()"), "text");
    w.process.advance(tick);
    EXPECT_EQ(evaluate(w, "fired.join()"), "text,xy");
    w.ui.layout();
    EXPECT_GT(contentHeight(w), before + 100) << "a timer's change is laid out by the next frame";

    // A new page ends the old one's timers; so does the web view going.
    Console console;
    evaluate(w, "setTimeout(function () { throw new Error('the old page') }, 1000)");
    w.show("<script>setTimeout(function () { throw new Error('the web view') }, 1000)</script>");
    w.web->removeFromSuperview();
    w.web.reset();
    w.process.advance(2);
    EXPECT_TRUE(console.lines.empty()) << console.lines.front();
}

// A delegate that fails when the load finishes, as app code may.
class FailingDelegate : public web_test::Recorder {
public:
    void webViewDidFinishLoad(const std::shared_ptr<platform::WebView>&) override {
        throw std::runtime_error("the delegate failed");
    }
};

TEST(PageScripts, ThePagesWorkGoesOnAfterTheAppsCodeThrewInsideIt) {
    WebWorld w;
    auto failing = std::make_shared<FailingDelegate>();
    w.web->setDelegate(failing);
    w.web->loadHTMLString(
        "<title>0</title><script>var n = 0;"
        "function tick() { document.title = ++n; if (n < 5) setTimeout(tick, 100) } tick()</script>");
    EXPECT_THROW(w.run(), std::runtime_error);
    ASSERT_TRUE(w.web->document());
    w.process.advance(1);
    EXPECT_EQ(w.web->document()->title(), "5");
}

TEST(PageScripts, APageHasAThousandTimersAtMostAndAChainOfThemLeavesTheLoopRunning) {
    WebWorld w;
    w.show("<p>x</p>");
    EXPECT_EQ(
        evaluate(w,
                 "var set = 0; try { for (var i = 0; i < 1001; i++) { setTimeout(function () {}, 1000); set++; } }"
                 " catch (e) { set + ' ' + e.name }"),
        "1000 RangeError");
    w.process.advance(1);
    EXPECT_EQ(evaluate(w, "setTimeout(function () {}, 1) > 0"), "true") << "spent timers make room";

    // Each handler sets the next at 0 ms: past the fifth they wait 4 ms, so a second holds about 250.
    evaluate(w, "var ticks = 0; function tick() { ticks++; setTimeout(tick, 0); } setTimeout(tick, 0);");
    w.process.advance(1);
    int ticks = std::stoi(evaluate(w, "ticks"));
    EXPECT_GE(ticks, 240);
    EXPECT_LE(ticks, 260);
}

// A web view that notes the page's title when the alert comes, to show that the script had
// finished by then.
class TitleAtAlert : public platform::WebView {
public:
    using WebView::WebView;
    std::vector<std::string> alerts;
    void webViewRunJavaScriptAlertPanelWithMessage(const std::string& message) override {
        alerts.push_back(message + " / " + document()->title());
    }
};

TEST(PageScripts, AnAlertReachesTheHookOnceTheScriptHasReturned) {
    WebWorld w;
    auto web = std::make_shared<TitleAtAlert>(platform::Rect{0, 64, 320, 504});
    w.window->addSubview(web);
    web->loadHTMLString(
        "<title>支付</title><script>alert('支付成功'); document.title = '已返回';"
        "setTimeout(function () { alert('余额不足'); document.title = '再次返回'; }, 100);</script>");
    w.run();
    EXPECT_EQ(web->alerts, std::vector<std::string>{"支付成功 / 已返回"});
    w.process.advance(0.1);
    EXPECT_EQ(web->alerts, (std::vector<std::string>{"支付成功 / 已返回", "余额不足 / 再次返回"}));
}

TEST(PageScripts, LocationHrefIsThePagesAddressAndGoingElsewhereAsksTheDelegateAsALinkDoes) {
    WebWorld w;
    w.open(kPage,
           "<script>document.title = location.href; window.location.href = 'done?paid=1'; document.title += ' "
           "!'</script>");
    EXPECT_EQ(w.web->document()->title(), std::string(kPage) + " !") << "the script ran on after asking";
    EXPECT_EQ(w.recorder->events, (Events{"ask " + std::string(kPage) + " other", "start", "finish",
                                          "ask https://shop.example/pay/done?paid=1 link", "start"}));
    EXPECT_EQ(w.http->last().url, "https://shop.example/pay/done?paid=1") << "allowed, it is loaded here";

    w.recorder->allow = false;
    w.recorder->events.clear();
    w.http->reply(w.http->last().id, 200, "text/html", "<script>location.href = 'https://elsewhere.example/'</script>");
    w.run();
    EXPECT_EQ(w.recorder->events, (Events{"finish", "ask https://elsewhere.example/ link"}));
    EXPECT_EQ(w.http->count(), 2u) << "refused, nothing is loaded";

    w.recorder->allow = true;
    w.recorder->events.clear();
    evaluate(w, "location.href = 'tel:10086'");
    EXPECT_TRUE(w.recorder->events.empty()) << "never from inside the script";
    w.run();
    EXPECT_EQ(w.recorder->events, Events{"ask tel:10086 link"});
    EXPECT_EQ(w.http->count(), 2u) << "only http(s) is loaded in the web view";

    w.show("<p>x</p>");
    EXPECT_EQ(evaluate(w, "location.href"), "about:blank");
}

// A delegate that reads what the listeners noted when the load finishes.
class ListenerWatch : public web_test::Recorder {
public:
    std::string seenAtFinish;
    void webViewDidFinishLoad(const std::shared_ptr<platform::WebView>& web) override {
        seenAtFinish = web->stringByEvaluatingJavaScriptFromString("seen.join()");
    }
};

TEST(PageScripts, ReadyListenersRunAfterTheScriptsAndLoadListenersOnceThePicturesHaveCome) {
    WebWorld w;
    auto watch = std::make_shared<ListenerWatch>();
    w.web->setDelegate(watch);
    w.show(
        "<img src='http://127.0.0.1:9/a.png'><script>var seen = [];"
        "window.addEventListener('load', function (e) { seen.push('window ' + e.type) });"
        "document.addEventListener('DOMContentLoaded', function () { seen.push('document ready') });"
        "window.addEventListener('DOMContentLoaded', function () { seen.push('window ready') });"
        "document.addEventListener('load', function () { seen.push('document load') });"
        "addEventListener('click', function () { seen.push('click') });"
        "var once = function () { seen.push('once') };"
        "window.addEventListener('load', once); window.addEventListener('load', once);"
        "window.addEventListener('load', function () { throw new Error('x') });"
        "window.addEventListener('load', function () { seen.push('after a throw');"
        " window.addEventListener('load', function () { seen.push('added too late') }) });"
        "seen.push('script');</script>"
        "<script>seen.push('second script')</script>");
    EXPECT_EQ(evaluate(w, "seen.join()"), "script,second script,document ready,window ready");
    w.answerPictures(10, 10);
    EXPECT_EQ(watch->seenAtFinish, "script,second script,document ready,window ready,window load,once,after a throw");
}

TEST(PageScripts, TheDomPagesUse) {
    WebWorld w;
    w.show(
        "<html><head><title> 订单\n  支付 </title></head><body>"
        "<div id='box' class='c'>第一<b>段</b> &amp; more<!-- note --><script>var x = 1 < 2;</script></div>"
        "<p id='twice'>a</p><p id='twice'>b</p><img src='x.png' width=10></body></html>");
    struct Case {
        const char* script;
        const char* result;
    };
    for (const Case& c : {
             Case{"document.getElementById('box').tagName", "DIV"},
             Case{"document.getElementById('twice').textContent", "a"},
             Case{"document.getElementById('nothing') === null", "true"},
             Case{"document.getElementById('box') === document.getElementById('box')", "true"},
             Case{"document.title", "订单 支付"},
             Case{"var box = document.getElementById('box'); box.textContent", "第一段 & more"},
             Case{"box.innerText", "第一段 & more"},
             // The page shown is the one written back from its parse, which keeps no comments.
             Case{"box.innerHTML", "第一<b>段</b> &amp; more<script>var x = 1 < 2;</script>"},
             Case{"document.getElementsByTagName('body')[0].innerHTML.indexOf('<img src=\"x.png\" width=\"10\">') > 0",
                  "true"},
             Case{"box.textContent = '<b>不是标签</b> & 文字'; box.innerHTML",
                  "&lt;b&gt;不是标签&lt;/b&gt; &amp; 文字"},
             Case{"box.textContent", "<b>不是标签</b> & 文字"},
             Case{"box.innerText = 'a  b'; box.textContent", "a  b"},
             Case{"box.textContent = ''; box.innerHTML", ""},
             Case{"box.textContent = null; box.textContent", ""},
             // A node a word or a space: a page holds 20,000 of them from scripts at most, and text
             // written again takes the place of what was there.
             Case{"try { box.textContent = new Array(10002).join('a '); 'set' } catch (e) { e.name }", "RangeError"},
             Case{"box.textContent", ""},
             Case{"document.title = '新标题'; document.title", "新标题"},
             Case{"document.getElementsByTagName('title')[0].textContent", "新标题"},
             Case{"window.location.href === location.href", "true"},
             Case{"try { box.innerHTML = '<i>x</i>'; 'set' } catch (e) { e.name }", "TypeError"},
             Case{"try { document.querySelector('p') } catch (e) { e.name }", "TypeError"},
             Case{"try { document.createElement('div') } catch (e) { e.name }", "TypeError"},
             Case{"try { console.log(1) } catch (e) { e.name }", "ReferenceError"},
             Case{"try { clearTimeout('nonsense'); clearTimeout(-1); clearTimeout(1e12); 'fine' } catch (e) { e.name }",
                  "fine"},
         }) {
        EXPECT_EQ(evaluate(w, c.script), c.result) << c.script;
    }
    EXPECT_EQ(w.web->document()->title(), "新标题");
    // Either takes much of its run's budget, so each has a run of its own.
    evaluate(w, "box.textContent = new Array(6001).join('a ')");
    evaluate(w, "box.textContent = new Array(6001).join('b ')");
    EXPECT_EQ(evaluate(w, "box.textContent.length + ' ' + box.textContent.charAt(0)"), "12000 b");
    // No way out of the page: no network, storage, files or processes, nor the engine's own
    // object, whose finalizers would run outside any budget.
    for (const char* name : {"XMLHttpRequest", "fetch", "WebSocket", "localStorage", "sessionStorage", "indexedDB",
                             "openDatabase", "require", "process", "Duktape", "print", "importScripts"})
        EXPECT_EQ(evaluate(w, std::string("typeof ") + name), "undefined") << name;
}

// Text written into any element, from the root down to a table's rows and the style sheet, is
// laid out and drawn without harm.
TEST(PageScripts, TextWrittenAnywhereIsLaidOutAndDrawn) {
    const std::string page =
        "<html><head><title>t</title><style>td { padding: 4px }</style></head><body>"
        "<table><tbody><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></tbody></table>"
        "<ul><li>a</li><li>b</li></ul><p>x<br>y<img src='a.png' width=20 height=20></p></body></html>";
    std::vector<std::string> tags = {"td",  "tr", "tbody", "table", "li",   "ul",   "br",
                                     "img", "p",  "style", "title", "head", "body", "html"};
    for (const auto& tag : tags) {
        SCOPED_TRACE(tag);
        WebWorld w;
        w.show(page);
        evaluate(w, "var all = document.getElementsByTagName('" + tag +
                        "'); for (var i = 0; i < all.length; i++) all[i].textContent = '改了 ' + i;");
        EXPECT_GT(contentHeight(w), 0);
        auto html = std::dynamic_pointer_cast<platform::HtmlPage>(w.web->document());
        ASSERT_TRUE(html);
        auto frame = platform::Bitmap::create(320, 504);
        frame->draw([&](cairo_t* cr) { html->draw(cr, {0, 0, 320, 504}, nullptr); });
        // The engine's tables take only rows, and its style sheets keep their text to themselves.
        if (tag != "table" && tag != "style") {
            EXPECT_EQ(evaluate(w, "document.getElementsByTagName('" + tag + "')[0].textContent"), "改了 0");
        }
    }
}

}  // namespace
