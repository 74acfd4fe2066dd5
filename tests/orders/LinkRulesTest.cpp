/*
 * Table-driven checks of LinkRules: telURL keeps only the characters a dialler takes and gives no
 * URL when none remain, and isWebLink accepts only well-formed http and https links.
 */
#include <gtest/gtest.h>

#include "orders/LinkRules.h"

TEST(LinkRules, TelephoneLinksCarryOnlyWhatADiallerTakes) {
    // The newline, letters, '?', '=', '&' and '/' are dropped from the fourth case, leaving 138 +
    // 0000 + 1 = "13800001"; spaces go too, while + - * # , ; stay.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"13800000000", "tel://13800000000"},
        {"+86 138-0000 0000", "tel://+86138-00000000"},
        {"*123#,;", "tel://*123#,;"},
        {"138\n0000?x=1&y=//evil", "tel://13800001"},
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [number, url] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(LinkRules::telURL(number), url);
    }
}

TEST(LinkRules, OnlyWebLinksOpen) {
    // The scheme is matched in any case but needs text after "//"; other schemes fail, as does a
    // space anywhere in the link, including a leading one.
    const std::pair<const char*, bool> cases[] = {
        {"http://a", true},          {"https://example.com/x?y=1", true}, {"HTTP://EXAMPLE.COM", true},
        {"http://", false},          {"https:/", false},                  {"ftp://example.com", false},
        {"javascript:alert(1)", false}, {"file:///etc/passwd", false},    {"tel://110", false},
        {"http://a b", false},       {" http://a", false},                {"", false},
    };
    for (const auto& [url, web] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(LinkRules::isWebLink(url), web);
    }
}
