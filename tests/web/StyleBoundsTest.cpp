// Lengths in a page's styles as the layout may take them: a number that starts a length in a
// declaration's value is bounded; names, colours, addresses, strings, selectors and comments that
// merely hold digits are left exactly as written. Values the engine would repeat are bounded too.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/StyleBounds.h"

namespace {

using platform::web::boundedAttribute;
using platform::web::boundedStyle;

struct Bounded {
    const char* css;
    const char* expected;
};

TEST(StyleBounds, LeavesWhatIsNotALengthAndBoundsWhatIs) {
    const Bounded cases[] = {
        // Left alone.
        {"color:#100000", "color:#100000"},
        {"background:url(a100000px.png)", "background:url(a100000px.png)"},
        {"content:'100000px'", "content:'100000px'"},
        {"content:\"1e9px\"", "content:\"1e9px\""},
        {"h1{width:10px}", "h1{width:10px}"},
        {"#x100000{width:1px}", "#x100000{width:1px}"},
        {"/* width:1e9px */p{}", "/* width:1e9px */p{}"},
        {"width:100000px", "width:100000px"},
        {"font-family:a1e9px", "font-family:a1e9px"},
        // Bounded.
        {"width:1e9px", "width:100000px"},
        {"margin-left:-1e9px", "margin-left:-100000px"},
        {"WIDTH:1E9PX", "WIDTH:100000PX"},
        {"width:2000%", "width:1000%"},
        {"width:1e9em", "width:500em"},
        {"width:1e999px", "width:100000px"},
        {"font-size:1e9px", "font-size:200px"},
        {"font-size:1e6%", "font-size:1250%"},
        {"line-height:1e9", "line-height:500"},
        {"line-height:1e9px", "line-height:100000px"},
        {"p{padding:1e9px 2px}", "p{padding:100000px 2px}"},
        {"a{color:red} #x1{top:1e9px}", "a{color:red} #x1{top:100000px}"},
    };
    for (const auto& c : cases) EXPECT_EQ(boundedStyle(c.css), c.expected) << c.css;
}

// What the engine keeps several copies of, or in the key of a font it keeps for the page's life,
// is left out past a length no page uses; the rest of the style stays as written.
TEST(StyleBounds, LeavesOutValuesTheEngineWouldRepeatPastTheirBound) {
    const std::string longest(platform::web::kMaxRepeatedValueBytes, 'x');
    const std::string past = longest + "x";
    struct Case {
        std::string css;
        std::string expected;
    };
    const Case cases[] = {
        {"border-radius:" + past, ""},
        {"color:red; MARGIN:" + past + ";width:1px", "color:red;width:1px"},
        {"p{padding-left:" + past + "}a{font-family:" + past + "}", "p{}a{}"},
        {"p{font:" + past + ";color:red}", "p{color:red}"},
        {"text-decoration:underline " + past, ""},
        {"border-radius:" + longest, "border-radius:" + longest},
        {"font-family:" + longest, "font-family:" + longest},
        // Kept once: left as written.
        {"background:url(" + past + ")", "background:url(" + past + ")"},
        {"x-" + past + ":" + past, "x-" + past + ":" + past},
        // A selector is not a declaration.
        {"font:not(." + past + "){color:red}", "font:not(." + past + "){color:red}"},
    };
    for (const auto& c : cases) EXPECT_EQ(boundedStyle(c.css), c.expected) << c.css.substr(0, 40);
    // In a style attribute a brace is part of the value: only a semicolon ends a declaration.
    EXPECT_EQ(boundedAttribute("style", "border-radius:{" + past + ";color:red"), "color:red");
    EXPECT_EQ(boundedAttribute("style", "color:{red}"), "color:{red}");
}

TEST(StyleBounds, AttributesReadAsLengthsAreBoundedAndOthersKept) {
    const struct {
        const char* name;
        const char* value;
        const char* expected;
    } cases[] = {
        {"width", "1e9", "100000"},
        {"cellpadding", " 1e9px", " 100000px"},
        {"height", "50%", "50%"},
        {"width", "auto", "auto"},
        {"style", "width:1e9px", "width:100000px"},
        {"title", "1e9", "1e9"},
        {"alt", "width:1e9px", "width:1e9px"},
    };
    for (const auto& c : cases) EXPECT_EQ(boundedAttribute(c.name, c.value), c.expected) << c.name << "=" << c.value;
}

}  // namespace
