/*
 * Pins FormEncoder's output byte for byte. encode sorts fields by name, percent-escapes both names
 * and values, writes integers in decimal, and joins pairs with '=' and '&'. decode reads that
 * back, turns '+' into a blank and keeps malformed escapes as literal text.
 */
#include <gtest/gtest.h>

#include "platform/net/FormEncoder.h"

using platform::FormEncoder;
using platform::FormFields;

TEST(FormEncoder, SortsByNameAndEscapesBothSides) {
    FormFields fields{{"user_id", std::string("12")},
                      {"app_type", std::string("1")},
                      {"type", 2LL},
                      {"mobile", std::string("138 0013&8000")},
                      {"a=b", std::string("x+y/z?")}};
    // "a=b" sorts first, because '=' (0x3D) is lower than 'p' in "app_type". Its '=' is escaped so
    // it cannot be read as the separator.
    EXPECT_EQ(FormEncoder::encode(fields),
              "a%3Db=x%2By%2Fz%3F&app_type=1&mobile=138%200013%268000&type=2&user_id=12");
}

// Letters, digits and "-._~" pass through unchanged. Every other byte becomes %XX in upper-case
// hex, and a space becomes %20, not '+'.
TEST(FormEncoder, EscapeTable) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"正在登录", "%E6%AD%A3%E5%9C%A8%E7%99%BB%E5%BD%95"},
        {"a b", "a%20b"},
        {"100%", "100%25"},
        {"\r\n", "%0D%0A"},
        {"😀", "%F0%9F%98%80"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormEncoder::escape(c.in), c.out) << c.in;
}

TEST(FormEncoder, IntegersAreWrittenInDecimal) {
    // 9007199254740993 is 2^53+1, which a double cannot hold exactly. The value must be written
    // straight from the integer. "m" sorts before "n".
    EXPECT_EQ(FormEncoder::encode({{"n", -42LL}, {"m", 9007199254740993LL}}), "m=9007199254740993&n=-42");
}

TEST(FormEncoder, DecodeReadsBackWhatEncodeWrote) {
    FormFields fields{{"address", std::string("成都市 武侯区&1号=")}, {"empty", std::string()}, {"k", 7LL}};
    // decode returns pairs in the order encode wrote them, which is sorted by name. It keeps empty
    // values and unescapes '&', '=' and the space.
    auto decoded = FormEncoder::decode(FormEncoder::encode(fields));
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(decoded[0], (std::pair<std::string, std::string>{"address", "成都市 武侯区&1号="}));
    EXPECT_EQ(decoded[1], (std::pair<std::string, std::string>{"empty", ""}));
    EXPECT_EQ(decoded[2], (std::pair<std::string, std::string>{"k", "7"}));
}

TEST(FormEncoder, DecodeKeepsMalformedEscapesAndReadsPlusAsBlank) {
    // Five segments give four pairs: the empty segment between "&&" is skipped. "c" without '='
    // gets an empty value, and "%zz" and the truncated "%4" stay as they are.
    auto decoded = FormEncoder::decode("a=1+2&b=%zz%4&c&&d=%41");
    ASSERT_EQ(decoded.size(), 4u);
    EXPECT_EQ(decoded[0].second, "1 2");
    EXPECT_EQ(decoded[1].second, "%zz%4");
    EXPECT_EQ(decoded[2], (std::pair<std::string, std::string>{"c", ""}));
    EXPECT_EQ(decoded[3].second, "A");
}
