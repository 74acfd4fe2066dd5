// A message page of about 100 KB with 20 pictures: parsed, laid out 320 points wide and its first
// screen drawn at 2x, as the web view does when a message opens; and the same page with 20 inline
// scripts that touch the DOM as small pages do, run in order before the layout. The pictures are
// decoded once beforehand: downloading and decoding them is not the page's work.
#include <benchmark/benchmark.h>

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

}  // namespace
