/*
 * Draws a web scroll view's page only when its web view holds an HTML document, and clips the page
 * to the view's bounds so it cannot paint outside them.
 */
#include "platform/render/HtmlPage.h"
#include "platform/render/Painters.h"
#include "platform/ui/WebView.h"

namespace platform::painters {

void webPage(PaintContext& pc, WebScrollView& view, const Rect& bounds) {
    auto web = view.webView();
    auto page = web ? std::dynamic_pointer_cast<HtmlPage>(web->document()) : nullptr;
    if (!page) return;
    cairo_save(pc.cr);
    cairo_rectangle(pc.cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_clip(pc.cr);
    page->draw(pc.cr, bounds, pc.stats);
    cairo_restore(pc.cr);
}

}  // namespace platform::painters
