#include <string>

#include "fuzz/targets/FuzzProcess.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/graphics/Bitmap.h"
#include "platform/render/HtmlPage.h"
#include "platform/web/PageSource.h"

namespace fuzz {

void pageReader(std::string_view bytes) {
    process();
    // The layout engine parses the page as written back, unchecked: that text must keep the bounds.
    auto source = platform::web::preparePage(bytes);
    if (source.error.empty()) {
        auto again = platform::web::PageTree::parse(source.text, platform::web::kPageLimits);
        check(!again.refused() || again.why().find("too long") != std::string::npos,
              "a page written back is refused when read again");
        check(again.refused() || again.depth() <= platform::web::kMaxNesting,
              "a page written back nests past the limit");
    }

    auto made = platform::HtmlPage::create(std::string(bytes), "", {});
    auto page = std::static_pointer_cast<platform::HtmlPage>(made.document);
    // The web view may refuse more than the reader (a page whose tables' own boxes nest too deeply),
    // never less.
    check(!page || source.error.empty(), "the web view shows a page the reader refused");
    if (!page) return;
    for (const auto& address : page->pictureAddresses()) page->setPicture(address, nullptr);
    auto size = page->layout(320);
    if (!size) return;
    check(size->width >= 320 && size->height >= 0, "a page laid out to a negative size");
    static auto screen = platform::Bitmap::create(320, 504);
    screen->draw([&](cairo_t* cr) { page->draw(cr, {0, 0, 320, 504}, nullptr); });
}

}  // namespace fuzz
