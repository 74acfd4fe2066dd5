// A message page of about 100 KB with 20 pictures: parsed, laid out 320 points wide and its first
// screen drawn at 2x, as the web view does when a message opens; and the same page with 20 inline
// scripts that touch the DOM as small pages do, run in order before the layout. The pictures are
// decoded once beforehand: downloading and decoding them is not the page's work. Then the largest
// styles a page may have, resolved; and frames of pages of long text, first drawn and drawn again,
// as a share of the phone's 16.7 ms frame budget ("of_budget").
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/graphics/Bitmap.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/TextLayout.h"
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
// 350 KB of ordinary text, words and ideographs, at the smallest size a page may set; and the same
// with its lines on top of one another, so that every piece is in the first screen.
const std::string kRightToLeft = "<p dir='rtl'>" + repeated("שלום", 162500) + "</p>";
const std::string kNul = "<p>" + std::string(1900000, '\0') + "</p>";
const std::string kMarks = "<p>a" + repeated("\xCC\x81", 900000) + "</p>";
const std::string kWords = repeated("各位服务者 orders near 的 a b c ", 10000);
const std::string kTiny = "<p style='font-size:1px'>" + kWords + "</p>";
const std::string kStacked = "<p style='line-height:0'>" + kWords + "</p>";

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

}  // namespace
