/*
 * Tests the text helpers, which count and index UTF-8 text in UTF-16 units. Cuts, ranges and edits
 * never split a surrogate pair: a range edge that falls inside one drops or widens to the whole
 * character. Malformed bytes each count as one unit, pass through cuts intact, and become U+FFFD
 * on conversion. Further checks cover byte-budget truncation with an ellipsis, searching,
 * splitting, trimming, and a printf-style format that also takes %@ objects and converts
 * mismatched arguments.
 */
#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

using platform::Json;

namespace {

// "送" and "达" are one unit each, "😀" (U+1F600) two, Latin letters one.
const std::string kMixed = "送a😀达b";

TEST(Text, CountsUtf16Units) {
    EXPECT_EQ(platform::utf16Length(""), 0u);
    EXPECT_EQ(platform::utf16Length(kMixed), 6u);
    // The text counts as 距, 你, 1, ., 2, 公, 里: 7 units.
    EXPECT_EQ(platform::utf16Length("距你1.2公里"), 7u);
    EXPECT_EQ(platform::toUtf16(kMixed).size(), 6u);
    EXPECT_EQ(platform::toUtf8(platform::toUtf16(kMixed)), kMixed);
}

TEST(Text, CutsOnWholeCharacters) {
    struct Cut {
        std::size_t location, length;
        const char* expected;
    };
    // Units 0 to 5 of kMixed are 送, a, the emoji's two halves, 达 and b. A start past the end gives
    // empty text, and a length past the end is clamped.
    const Cut cuts[] = {
        {0, 2, "送a"},
        {0, 3, "送a"},       // would end inside the emoji: it is left out
        {0, 4, "送a😀"},
        {2, 2, "😀"},
        {3, 2, "达"},        // starts inside the emoji: it is left out
        {3, 1, ""},
        {4, 100, "达b"},     // clamped to the end
        {6, 1, ""},
        {100, 5, ""},
        {1, 0, ""},
    };
    for (const auto& c : cuts)
        EXPECT_EQ(platform::substringWithRange(kMixed, c.location, c.length), c.expected)
            << "range " << c.location << "+" << c.length;
    // Index 3 falls inside the emoji, so substringToIndex stops before it and substringFromIndex
    // starts after it.
    EXPECT_EQ(platform::substringToIndex(kMixed, 3), "送a");
    EXPECT_EQ(platform::substringToIndex(kMixed, 5), "送a😀达");
    EXPECT_EQ(platform::substringFromIndex(kMixed, 2), "😀达b");
    EXPECT_EQ(platform::substringFromIndex(kMixed, 3), "达b");
    EXPECT_EQ(platform::substringFromIndex(kMixed, 99), "");
}

TEST(Text, CutsToABudgetOfBytesOnWholeCharacters) {
    // The budget covers the kept text only, and the 3-byte ellipsis is added after it: "orders"
    // keeps 5 bytes and becomes 8. 送 takes 3 bytes, so a budget of 2 keeps nothing but the
    // ellipsis.
    EXPECT_EQ(platform::cutText("order", 5), "order");
    EXPECT_EQ(platform::cutText("orders", 5), "order\u2026");
    EXPECT_EQ(platform::cutText("送达", 5), "送\u2026") << "the second character would not fit whole";
    EXPECT_EQ(platform::cutText("送达", 2), "\u2026");
    EXPECT_EQ(platform::cutText("", 0), "");
}

TEST(Text, MalformedBytesAreSingleUnitsAndNeverSplit) {
    // The bytes are a, two malformed bytes, b and one malformed byte: 5 units.
    const std::string broken = std::string("a\xE4\xB8") + "b\xFF";  // truncated 中, stray byte
    EXPECT_EQ(platform::utf16Length(broken), 5u);
    // The first malformed byte is kept as one whole unit.
    EXPECT_EQ(platform::substringToIndex(broken, 2), "a\xE4");
    // Conversion turns each malformed byte into U+FFFD, encoded in UTF-8 as EF BF BD.
    EXPECT_EQ(platform::toUtf8(platform::toUtf16(broken)), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(platform::toUtf8(std::u16string(1, char16_t(0xD83D))), "\xEF\xBF\xBD");  // lone surrogate
    EXPECT_FALSE(platform::isValidUtf8(broken));
    EXPECT_EQ(platform::validUtf8(broken), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_TRUE(platform::isValidUtf8(kMixed));
    EXPECT_FALSE(platform::isValidUtf8("\xED\xA0\x80"));  // an encoded surrogate
    EXPECT_EQ(platform::validUtf8(kMixed), kMixed);
}

TEST(Text, RangesPrefixesAndSuffixes) {
    // The location is in UTF-16 units: 送, a and the two halves of the emoji put 达 at 4.
    EXPECT_EQ(platform::rangeOfString(kMixed, "达"), (platform::TextRange{4, 1}));
    EXPECT_FALSE(platform::rangeOfString(kMixed, "z").found());
    // An empty needle is reported as not found.
    EXPECT_FALSE(platform::rangeOfString(kMixed, "").found());
    EXPECT_TRUE(platform::hasPrefix("tel://10086", "tel://"));
    EXPECT_FALSE(platform::hasPrefix("tel://10086", ""));  // the phone answers NO for an empty prefix
    EXPECT_TRUE(platform::hasSuffix("登录成功!", "!"));
    EXPECT_FALSE(platform::hasSuffix("!", "成功!"));
}

TEST(Text, EditsSplitsAndTrims) {
    // A text field's edit: replace a UTF-16 range, widened to whole characters.
    EXPECT_EQ(platform::replaceRange(kMixed, 1, 1, "X"), "送X😀达b");
    EXPECT_EQ(platform::replaceRange(kMixed, 3, 1, ""), "送a达b");      // half the emoji takes all of it
    EXPECT_EQ(platform::replaceRange(kMixed, 6, 0, "c"), kMixed + "c");  // append at the end
    // A start past the end is clamped, so the replacement is appended.
    EXPECT_EQ(platform::replaceRange(kMixed, 99, 3, "c"), kMixed + "c");
    EXPECT_EQ(platform::replaceRange(kMixed, 0, 0, "c"), "c" + kMixed);
    EXPECT_EQ(platform::replaceRange(kMixed, 3, 0, "c"), "送ac😀达b");  // inserting inside a pair goes before it
    EXPECT_EQ(platform::replaceOccurrences("a b  c", " ", ""), "abc");
    // Adjacent separators yield an empty field, and empty input yields one empty field rather than
    // none.
    EXPECT_EQ(platform::componentsSeparatedByString("2026-03-01,,2026-03-05", ","),
              (std::vector<std::string>{"2026-03-01", "", "2026-03-05"}));
    EXPECT_EQ(platform::componentsSeparatedByString("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(platform::trimCharacters("<6a2f 09bc>", "<>"), "6a2f 09bc");
    EXPECT_EQ(platform::trimCharacters("<<>>", "<>"), "");
    // Trim characters may be multi-byte and are removed whole from both ends.
    EXPECT_EQ(platform::trimCharacters("😀x😀", "😀"), "x");
    // The ideographic space U+3000 counts as whitespace, along with the space and the newline.
    EXPECT_EQ(platform::trimWhitespace("\u3000 送达 \n"), "送达");
}

TEST(Text, FormatsPrintfConversionsAndDescriptions) {
    Json reply = Json::parse(R"({"phone": "13800000000", "code": 88, "rate": 12.5, "none": null})");
    struct Row {
        std::string got;
        const char* expected;
    };
    // %@ prints a text, a number or a JSON value; a JSON null prints "<null>" and a missing lookup
    // or nullptr prints "(null)". Width flags work with %@ too. Arguments of another type are
    // converted to what the conversion expects, a missing argument prints nothing, and an unknown
    // conversion or a trailing % is kept as written.
    const Row rows[] = {
        {platform::format("距你%.2f公里", 1.23456), "距你1.23公里"},
        {platform::format("%f", 30.67), "30.670000"},
        {platform::format("%ld", 1772413200L), "1772413200"},
        {platform::format("%lu", std::size_t{3}), "3"},
        {platform::format("%d", 3 - 1), "2"},
        {platform::format("tel://%@", platform::lookup(reply, "phone")), "tel://13800000000"},
        {platform::format("%@", platform::lookup(reply, "code")), "88"},
        {platform::format("%@", reply["rate"]), "12.5"},
        {platform::format("%@", platform::lookup(reply, "none")), "<null>"},
        {platform::format("%@", platform::lookup(reply, "missing")), "(null)"},
        {platform::format("%@/Home/Index/versionCheck", std::string("http://h/")), "http://h//Home/Index/versionCheck"},
        {platform::format("%@-%@", "a", nullptr), "a-(null)"},
        {platform::format("100%%"), "100%"},
        {platform::format("%02d:%02d", 5, 7), "05:07"},
        {platform::format("%5@|%-3@|", "ab", "c"), "   ab|c  |"},
        {platform::format("%d", 2.9), "2"},               // a real for %d: its integer value
        {platform::format("%d", std::string("12")), "12"},  // a text for %d: its integer value
        {platform::format("%.1f", std::string("3.25")), "3.2"},
        {platform::format("%d and %d", 1), "1 and "},      // a missing argument prints nothing
        {platform::format("%x %X %o %c", 255u, 255, 8, 0x4E2D), "ff FF 10 中"},
        {platform::format("%y"), "%y"},
        {platform::format("trailing %"), "trailing %"},
        {platform::format("%*d|%.*f", 4, 7, 1, 2.25), "   7|2.2"},
        {platform::format("%@", true), "1"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.expected);
}

TEST(Text, FormatsLongTexts) {
    std::string longText(1000, 'x');
    // Neither a 1000-character argument nor a width of 1000 is cut short.
    EXPECT_EQ(platform::format("[%@]", longText), "[" + longText + "]");
    EXPECT_EQ(platform::format("%1000d", 1).size(), 1000u);
}

}  // namespace
