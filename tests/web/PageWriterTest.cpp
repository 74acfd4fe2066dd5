// The page as written back for the layout engine: what it reads is what was measured, so the text
// written back must read back to itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/PageSource.h"

namespace {

std::string writtenBack(const std::string& page) {
    auto source = platform::web::preparePage(page);
    EXPECT_EQ(source.error, "") << page;
    return source.text;
}

TEST(PageWriter, APageWrittenBackReadsBackToTheSameText) {
    const char* pages[] = {
        "<pre>\n\nx</pre>",
        "<pre>\nx</pre>",
        "<p><table><tr><td>quirks</td></tr></table>",
        "<!DOCTYPE html><p><table><tr><td>standard</td></tr></table>",
        "<plaintext>a<b>",
        "<title><div></title>",
        "<textarea>\nx</textarea>",
        "<textarea>\n\nx</textarea>",
        "<p>&amp;lt; &lt;b&gt; a&nbsp;b</p>",
        "<p title='say \"hi\" &amp; &apos;bye&apos;' data-x=\"&lt;&gt;\">q</p>",
        "<script>if (a < b && c > d) x = '</p>';</script>",
        "<style>p{width:1e9px}</style><p style='height:1e9px'>s</p>",
        "<svg><path d='M0 0'/><foreignObject><p>x</p></foreignObject></svg>",
    };
    for (const char* page : pages) {
        const std::string once = writtenBack(page);
        EXPECT_EQ(writtenBack(once), once) << page;
    }
}

}  // namespace
