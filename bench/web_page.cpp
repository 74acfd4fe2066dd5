// A message page of about 100 KB with 20 pictures: parsed, laid out 320 points wide and its first
// screen drawn at 2x, as the web view does when a message opens; and the same page with 20 inline
// scripts that touch the DOM as small pages do, run in order before the layout. The pictures are
// decoded once beforehand: downloading and decoding them is not the page's work. Then the largest
// styles a page may have, resolved; and frames of pages of long text, first drawn and drawn again,
// as a share of the phone's 16.7 ms frame budget ("of_budget"). Then what a page's scripts make
// the layout engine keep as they write styles, a page of 100 pictures of 16 MB fetched by the real
// client from a server on this machine, and a page styled by a framework's sheet. Each of those
// reports the heap it leaves held ("held_mb") and the growth of the process's peak ("peak_mb"):
// run it alone (--benchmark_filter) for its peak.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>

#include "platform/graphics/Bitmap.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/web/PageScript.h"
#include "tests/support/RawServer.h"
#include "tests/support/TestProcess.h"

namespace {

std::string messagePage(int pictures, std::size_t bytes) {
    std::string html =
        "<html><head><title>消息</title><style>body{margin:12px;font-size:15px;line-height:1.5;color:#333}"
        "h2{color:#f60}.note{background:#fff7e6;padding:6px}</style></head><body><h1>配送通知</h1>";
    const std::string paragraph =
        "<p>各位服务者：春节期间订单较多，请合理安排时间，<b>准时送达</b>。恶劣天气请注意安全，"
        "可适当延长配送时间。Orders near the station are grouped; check the address twice.</p>";
    int picture = 0;
    for (int section = 0; html.size() < bytes; ++section) {
        html += "<h2>第" + std::to_string(section + 1) + "部分</h2>" + paragraph + paragraph;
        html += "<ul><li>除夕至初三：配送奖励翻倍</li><li>每单完成后请及时确认送达</li></ul>";
        if (picture < pictures)
            html += "<img src='https://img.example/p" + std::to_string(picture++) + ".png' width=600 height=400>";
        html += "<p class='note'>" + paragraph + "</p>";
    }
    return html + "</body></html>";
}

// Each script finds its paragraph, rewrites it from what the page holds and sets the title.
std::string withScripts(std::string html, int scripts) {
    std::string added;
    for (int i = 0; i < scripts; ++i) {
        const std::string n = std::to_string(i);
        added += "<p id='read" + n + "'>未读</p>";
        added += "<script>var p = document.getElementById('read" + n + "');";
        added += "p.textContent = '第" + n +
                 "部分已读，共' + document.images.length + '张图，' + "
                 "document.getElementsByTagName('p').length + '段';";
        added += "document.title = p.textContent; if (p.innerHTML.length == 0) alert('empty');</script>";
    }
    return html.insert(html.rfind("</body>"), added);
}

void LoadLayOutAndDraw(benchmark::State& state, int scripts) {
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    const std::string html = withScripts(messagePage(20, 100 * 1024), scripts);
    std::shared_ptr<const platform::Bitmap> picture = platform::Bitmap::create(600, 400);
    auto frame = platform::Bitmap::create(640, 1008);
    for (auto _ : state) {
        auto made = platform::HtmlPage::create(html, "", {});
        auto page = std::static_pointer_cast<platform::HtmlPage>(made.document);
        for (const auto& script : page->scripts()) page->runScript(script.text, "the page");
        page->dispatchEvent("DOMContentLoaded");
        for (const auto& address : page->pictureAddresses()) page->setPicture(address, picture);
        auto size = page->layout(320);
        frame->draw([&](cairo_t* cr) {
            cairo_scale(cr, 2, 2);
            page->draw(cr, {0, 0, 320, 504}, nullptr);
        });
        benchmark::DoNotOptimize(size);
    }
    state.counters["page_kb"] = html.size() / 1024.0;
}

BENCHMARK_CAPTURE(LoadLayOutAndDraw, without_scripts, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadLayOutAndDraw, with_20_scripts, 20)->Unit(benchmark::kMillisecond);

// A hostile page of 1.8 MB, "<span><div></span>" 100,000 times, which the parser nests 200,000 deep:
// how long it takes to be refused.
void RefuseAMisnestedPage(benchmark::State& state) {
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    std::string html;
    for (int i = 0; i < 100000; ++i) html += "<span><div></span>";
    for (auto _ : state) {
        auto made = platform::HtmlPage::create(html, "", {});
        if (made.document) state.SkipWithError("the page was not refused");
    }
}

BENCHMARK(RefuseAMisnestedPage)->Unit(benchmark::kMillisecond);

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The page read and styled (HtmlPage::create resolves the styles) and laid out, at the bounds of a
// page's styles: 500 selectors tried on each of 2,000 elements, one in seven of them applying; and
// 1,000 :nth-child rules over 300 elements, the pseudo-class that makes the engine count siblings
// (over 1,000 elements, a third of the bound, they run past the page's budget and are refused).
void StyleTheLargestPage(benchmark::State& state, std::string html) {
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    for (auto _ : state) {
        auto made = platform::HtmlPage::create(html, "", {});
        if (!made.document) {
            state.SkipWithError(made.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(made.document->layout(320));
    }
}

std::string classRules() {
    std::string css;
    for (int i = 0; i < 500; ++i)
        css += ".c" + std::to_string(i) + "{color:#333;margin:0 0 " + std::to_string(i % 7) + "px}";
    std::string body;
    for (int i = 0; i < 1996; ++i)
        body += "<p class='c" + std::to_string(i % 7 * 70) + "'>段落 " + std::to_string(i) + "</p>";
    return "<html><head><style>" + css + "</style></head><body>" + body + "</body></html>";
}

std::string nthRules() {
    std::string css;
    for (int i = 0; i < 1000; ++i) css += "p:nth-child(" + std::to_string(i) + "){color:red}";
    return "<html><head><style>" + css + "</style></head><body>" + repeated("<p>x</p>", 296) + "</body></html>";
}

BENCHMARK_CAPTURE(StyleTheLargestPage, classes_500_by_2000, classRules())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StyleTheLargestPage, nth_child_1000_by_300, nthRules())->Unit(benchmark::kMillisecond);

constexpr double kFrameBudget = 1.0 / 60;

// One screen of a page of long text drawn at 2x: `redraw` draws the same screen again (what a
// frame of a still page does), otherwise each frame is the first of a page just laid out.
void DrawATextPage(benchmark::State& state, std::string html, bool redraw) {
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    auto frame = platform::Bitmap::create(640, 1008);
    auto load = [&] {
        auto page = std::static_pointer_cast<platform::HtmlPage>(platform::HtmlPage::create(html, "", {}).document);
        if (page) page->layout(320);
        return page;
    };
    auto page = load();
    if (!page) return state.SkipWithError("the page was refused");
    auto draw = [&] {
        frame->draw([&](cairo_t* cr) {
            cairo_scale(cr, 2, 2);
            page->draw(cr, {0, 0, 320, 504}, nullptr);
        });
    };
    draw();
    double budgets = 0;
    for (auto _ : state) {
        if (!redraw) {
            state.PauseTiming();
            page = load();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        draw();
        budgets += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrameBudget;
    }
    state.counters["of_budget"] = benchmark::Counter(budgets, benchmark::Counter::kAvgIterations);
    state.counters["shapings"] = static_cast<double>(page->textShapings());
}

// 1.3 MB of Hebrew without a space; 1.9 MB of NUL bytes; a letter under 900,000 combining marks;
// 76 KB of ordinary text, words and ideographs, near the bound on a page's pieces, at the smallest
// size a page may set; and the same with its lines on top of one another, so that every piece is
// in the first screen.
const std::string kRightToLeft = "<p dir='rtl'>" + repeated("שלום", 162500) + "</p>";
const std::string kNul = "<p>" + std::string(1900000, '\0') + "</p>";
const std::string kMarks = "<p>a" + repeated("\xCC\x81", 900000) + "</p>";
const std::string kWords = repeated("各位服务者 orders near 的 a b c ", 2000);
const std::string kTiny = "<p style='font-size:1px'>" + kWords + "</p>";
const std::string kStacked = "<p style='line-height:0'>" + kWords + "</p>";
// The same words at an ordinary size, a long page of which the first screen shows a little; a
// thousand layers over 32,000 words, which the engine walks once for each layer; and 24,000 empty
// inline elements in one place, which draw nothing.
const std::string kLong = "<p>" + kWords + "</p>";
std::string layers() {
    std::string html;
    for (int i = 0; i < 1000; ++i)
        html += "<div style='position:absolute;z-index:" + std::to_string(i) + "'>" + std::to_string(i) + "</div>";
    return html + "<p>" + repeated("words in a row ", 4000) + "</p>";
}
const std::string kLayers = layers();
const std::string kEmpty = "<p style='line-height:0'>" + repeated("<span></span>", 24000) + "</p>";

BENCHMARK_CAPTURE(DrawATextPage, right_to_left_first, kRightToLeft, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, right_to_left_redraw, kRightToLeft, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, nul_first, kNul, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, nul_redraw, kNul, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, marks_first, kMarks, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, marks_redraw, kMarks, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, tiny_text_first, kTiny, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, tiny_text_redraw, kTiny, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, stacked_lines_first, kStacked, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, stacked_lines_redraw, kStacked, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, long_text_first, kLong, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, long_text_redraw, kLong, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, empty_elements_redraw, kEmpty, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawATextPage, layers_redraw, kLayers, true)->Unit(benchmark::kMillisecond);

// The heap in use and the process's peak, in MiB, to report what a run left held and how far it
// raised the peak.
struct Memory {
    static double heap() {
        struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd) / (1024 * 1024);
    }
    static double peak() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_maxrss) / 1024;
    }
    double heapBefore = heap(), peakBefore = peak();
    void report(benchmark::State& state) const {
        state.counters["held_mb"] = heap() - heapBefore;
        state.counters["peak_mb"] = peak() - peakBefore;
    }
};

// A page's script writing a paragraph's style again and again, under the page's own budgets: new
// property names each time (unbounded, the engine kept every one), or new font faces (each kept in
// a font of its own). "written" counts the writes the page's store and script budget let through.
void WriteStyles(benchmark::State& state, int writes, std::string value, std::string write) {
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    for (auto _ : state) {
        const Memory memory;
        auto page = std::static_pointer_cast<platform::HtmlPage>(
            platform::HtmlPage::create("<div><p id='p'>段<b>粗</b></p></div>", "", {}).document);
        page->runScript("var written = 0, p = document.getElementById('p'), v = " + value, "the setup");
        // One write a run, as a page's timers would make them: one run is stopped past its slice.
        page->runScript("var i = 0", "the count");
        for (int i = 0; i < writes; ++i)
            page->runScript("try { " + write + "; written++ } catch (e) {} i++", "a write");
        benchmark::DoNotOptimize(page->layout(320));
        memory.report(state);
        state.counters["written"] = std::stod(page->evaluate("written"));
        state.counters["stored_mb"] = double(page->script().storedBytes()) / (1024 * 1024);
    }
}

BENCHMARK_CAPTURE(WriteStyles, names_512KB_x200, 200, "'x'.repeat(512 * 1024)",
                  "p.setAttribute('style', 'x-' + i + ': ' + v)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(WriteStyles, names_1KB_x20000, 20000, "'x'.repeat(1024)",
                  "p.setAttribute('style', 'x-' + i + ': ' + v)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(WriteStyles, font_faces_x20000, 20000, "''", "p.setAttribute('style', 'font-family: f' + i)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A message page of 100 pictures, each 16 MB from a server on this machine (saying its length or
// not), loaded by a web view through the real client until it finishes; then a plain page after
// it, as going back shows the hall.
void LoadHugePictures(benchmark::State& state, bool announced) {
    testing_support::RawServer server(testing_support::RawServer::fillerAnswer(16 * 1024 * 1024, announced));
    std::string html = "<p>今日配送</p>";
    for (int i = 0; i < 100; ++i) html += "<img src='" + server.url("/p" + std::to_string(i) + ".png") + "'>";
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    platform::HtmlPage::installEngine();
    process.process().set<platform::HttpClient>(std::make_shared<platform::CurlHttpClient>());
    auto window = std::make_shared<platform::Window>(platform::Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto web = std::make_shared<platform::WebView>(platform::Rect{0, 64, 320, 504});
    window->addSubview(web);
    double next = 0;
    for (auto _ : state) {
        const Memory memory;
        web->loadHTMLString(html, "");
        if (!process.loop().runUntil([&] { return !web->isLoading(); }, 600)) state.SkipWithError("not loaded");
        memory.report(state);
        const auto started = std::chrono::steady_clock::now();
        web->loadHTMLString("<p>订单大厅</p>", "");
        process.loop().runUntil([&] { return !web->isLoading(); }, 60);
        next += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    state.counters["next_page_ms"] = benchmark::Counter(next * 1000, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(LoadHugePictures, announced, true)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(LoadHugePictures, unannounced, false)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A page styled by a framework's sheet, read, styled, laid out and its first screen drawn at 2x:
// `selectors` rules of one class, or of one class or two (together, or one inside the other), over
// an article of about `elements` elements, a few of which apply to each.
std::string frameworkPage(int selectors, int elements, bool twoClasses) {
    std::string css = "body{font-family:-apple-system,\"Segoe UI\",Roboto,sans-serif;line-height:1.5}a{color:#007bff}";
    for (int i = 0; i < selectors; ++i) {
        const std::string n = std::to_string(i / 3);
        if (!twoClasses) css += ".u-" + std::to_string(i) + "{margin:" + std::to_string(i % 9) + "px}";
        else if (i % 3 == 0) css += ".u-" + n + "{margin:" + std::to_string(i % 9) + "px}";
        else if (i % 3 == 1) css += ".btn.btn-" + n + "{border:1px solid #ccc}";
        else css += ".card .card-" + n + "{padding:.75rem}";
    }
    std::string body;
    for (int i = 0; i * 8 < elements; ++i) {
        const std::string n = std::to_string(i);
        body += "<div class='card u-" + n + "'><h2 class='card-" + n + "'>第" + n + "部分</h2><p class='u-" + n +
                "'>春节期间订单较多，请合理安排时间，<b>准时送达</b>。</p><ul><li>奖励翻倍</li><li>及时确认</li></ul>"
                "<a class='btn btn-" +
                n + "' href='/s'>详情</a></div>";
    }
    return "<html><head><style>" + css + "</style></head><body>" + body + "</body></html>";
}

void StyleAFrameworkPage(benchmark::State& state, std::string html) {
    testing_support::TestProcess process;
    platform::TextLayout::installMeasurer();
    auto frame = platform::Bitmap::create(640, 1008);
    for (auto _ : state) {
        auto page = std::static_pointer_cast<platform::HtmlPage>(platform::HtmlPage::create(html, "", {}).document);
        if (!page || !page->layout(320)) {
            state.SkipWithError("the page was refused");
            break;
        }
        frame->draw([&](cairo_t* cr) {
            cairo_scale(cr, 2, 2);
            page->draw(cr, {0, 0, 320, 504}, nullptr);
        });
    }
}

BENCHMARK_CAPTURE(StyleAFrameworkPage, one_or_two_classes_3157_by_480, frameworkPage(3157, 480, true))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StyleAFrameworkPage, one_class_3000_by_400, frameworkPage(3000, 400, false))
    ->Unit(benchmark::kMillisecond);

}  // namespace
