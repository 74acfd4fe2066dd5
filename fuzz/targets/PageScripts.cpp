#include <memory>
#include <string>

#include "fuzz/targets/FuzzProcess.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/graphics/Bitmap.h"
#include "platform/render/HtmlPage.h"
#include "platform/web/PageScript.h"

namespace fuzz {

namespace {
// Small budgets, so that a page that spins takes little of the fuzzer's time.
constexpr platform::web::ScriptBudgets kBudgets{.pageSeconds = 0.05, .sliceSeconds = 0.01, .storedBytes = 1024 * 1024};
// What a run may take past its deadline before its stop takes hold, on a busy machine.
constexpr double kStopLatency = 1.0;
}  // namespace

void pageScripts(std::string_view bytes) {
    auto& loop = process().runLoop();
    platform::WebDocument::Host host;
    host.alert = [](const std::string&) {};
    host.navigate = [](const std::string&) {};
    auto made =
        platform::HtmlPage::create(std::string(bytes), "https://pages.example/msg/1", host, {.scripts = kBudgets});
    auto page = std::static_pointer_cast<platform::HtmlPage>(made.document);
    if (!page) return;
    // As the web view runs them: the inline scripts in order, the listeners, then the timers and the
    // runs that waited for a later pass, on the virtual clock.
    for (const auto& script : page->scripts())
        if (!script.address) page->runScript(script.text, "an inline script");
    page->dispatchEvent("DOMContentLoaded");
    for (const auto& address : page->pictureAddresses()) page->setPicture(address, nullptr);
    page->dispatchEvent("load");
    loop.advance(10);

    const auto& script = page->script();
    check(script.secondsSpent() < kBudgets.pageSeconds + kStopLatency, "a page's scripts ran past its budget");
    check(script.storedBytes() <= kBudgets.storedBytes, "scripts stored more in a page than its budget");
    check(script.textNodes() <= platform::web::PageScript::kMaxTextNodes,
          "scripts made more text nodes than the bound");
    if (auto size = page->layout(320)) {
        check(size->width >= 320 && size->height >= 0, "a page laid out to a negative size");
        static auto screen = platform::Bitmap::create(320, 504);
        screen->draw([&](cairo_t* cr) { page->draw(cr, {0, 0, 320, 504}, nullptr); });
    }
    page->close();
    loop.advance(1);
}

}  // namespace fuzz
