/*
 * Makes a page's bytes ready for layout. The bytes become valid UTF-8 with no NULs, are parsed
 * within the limits and are written back out. A refusal by the parser or by the styles leaves only
 * its reason and whether size caused it.
 */
#include "platform/web/PageSource.h"

#include "platform/foundation/Text.h"
#include "platform/web/PageWriter.h"

namespace platform::web {

PageSource preparePage(std::string_view bytes, const PageTree::Limits& limits) {
    PageSource page;
    std::string text = validUtf8(bytes);
    if (text.find('\0') != std::string::npos)
        text = replaceOccurrences(text, std::string_view("\0", 1), "\xEF\xBF\xBD");
    PageTree tree = PageTree::parse(text, limits);
    if (tree.refused()) {
        page.error = tree.why();
        page.tooLarge = tree.refusal() == PageTree::Refusal::TooLarge;
        return page;
    }
    StyleLoad styles;
    page.text = writePage(tree.document(), text.size(), &styles);
    if (auto refusal = refusalOf(styles)) {
        // The styles are judged only after the page is written, so the written text is dropped
        // here.
        page.text.clear();
        page.error = refusal->why;
        page.tooLarge = refusal->tooLarge;
    }
    return page;
}

}  // namespace platform::web
