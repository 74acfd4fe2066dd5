/*
 * Checks the loose reading rules that platform applies to JSON values. A table gives each value,
 * or its absence, with the integer, int, double, float, bool and text it must yield. Further tests
 * cover saturation at 64 bits, lookups that return nullptr on wrong types, shortest number text,
 * and the bounds that parseJson, nestsAtMost and description place on depth and length.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/support/HostileValues.h"

using platform::Json;

namespace {

struct Case {
    const char* name;
    // nullopt is turned into a null pointer, which is not the same as a Json null; the two
    // describe as "(null)" and "<null>".
    std::optional<Json> value;  // nullopt: absent
    std::int64_t integer;
    int intV;
    double real;
    bool truth;
    const char* described;
};

// Gives the pointer form that the platform readers take, nullptr for absence.
const Json* ptr(const std::optional<Json>& v) { return v ? &*v : nullptr; }

class ValueRules : public ::testing::TestWithParam<Case> {};

TEST_P(ValueRules, FollowFoundation) {
    const Case& c = GetParam();
    const Json* v = ptr(c.value);
    EXPECT_EQ(platform::integerValue(v), c.integer);
    EXPECT_EQ(platform::intValue(v), c.intV);
    EXPECT_DOUBLE_EQ(platform::doubleValue(v), c.real);
    // The float expectation is the double column cast to float, so one column serves both readers.
    EXPECT_FLOAT_EQ(platform::floatValue(v), static_cast<float>(c.real));
    EXPECT_EQ(platform::boolValue(v), c.truth);
    EXPECT_EQ(platform::description(v), c.described);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValueRules,
    ::testing::Values(
        Case{"leading_zeros", Json("00123"), 123, 123, 123, true, "00123"},
        Case{"blank_sign_trailing", Json(" -7x"), -7, -7, -7, true, " -7x"},
        Case{"empty_text", Json(""), 0, 0, 0, false, ""},
        Case{"null", Json(nullptr), 0, 0, 0, false, "<null>"},
        Case{"absent", std::nullopt, 0, 0, 0, false, "(null)"},
        Case{"real", Json(12.5), 12, 12, 12.5, true, "12.5"},
        Case{"negative_real_truncates", Json(-12.9), -12, -12, -12.9, true, "-12.9"},
        Case{"true", Json(true), 1, 1, 1, true, "1"},
        Case{"false", Json(false), 0, 0, 0, false, "0"},
        Case{"integer", Json(88), 88, 88, 88, true, "88"},
        Case{"text_real", Json("12.5kg"), 12, 12, 12.5, true, "12.5kg"},
        Case{"text_fraction_only", Json(" .5"), 0, 0, 0.5, false, " .5"},
        Case{"text_exponent", Json("1e3"), 1, 1, 1000, true, "1e3"},
        Case{"text_plus_sign", Json("+42"), 42, 42, 42, true, "+42"},
        Case{"text_letters_first", Json("x12"), 0, 0, 0, false, "x12"},
        Case{"text_yes", Json("YES"), 0, 0, 0, true, "YES"},
        Case{"text_true", Json("true"), 0, 0, 0, true, "true"},
        Case{"text_no", Json("NO"), 0, 0, 0, false, "NO"},
        Case{"text_zero_then_digit", Json("-007"), -7, -7, -7, true, "-007"},
        Case{"text_coordinate", Json("30.670000"), 30, 30, 30.67, true, "30.670000"},
        Case{"array", Json::array({1, 2}), 0, 0, 0, false, "(\n    1,\n    2\n)"},
        Case{"object", Json{{"a", "x y"}}, 0, 0, 0, false, "{\n    a = \"x y\";\n}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text past the 64-bit range clamps to the nearest limit, while intValue treats text and numbers
// differently, as the last two lines show.
TEST(Value, IntegerSaturatesAt64BitsAndIntKeepsLow32Bits) {
    EXPECT_EQ(platform::integerValue(Json("99999999999999999999")), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(platform::integerValue(Json("-99999999999999999999")), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(platform::integerValue(Json("-9223372036854775808")), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(platform::integerValue(Json(1e300)), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(platform::integerValue(Json(std::uint64_t{18446744073709551615u})), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(platform::integerValue(Json("4294967296")), 4294967296LL);
    EXPECT_EQ(platform::intValue(Json("4294967296")), std::numeric_limits<int>::max());
    // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1, whereas the same size as text
    // clamped to INT_MAX above.
    EXPECT_EQ(platform::intValue(Json(4294967297LL)), 1);
}

// Every lookup that meets the wrong type, a missing member or a null pointer returns nullptr
// instead of throwing, so chains of lookups need no checks between steps.
TEST(Value, LookupNeverThrowsOnWrongTypes) {
    Json reply = Json::parse(R"({"code": 10000, "data": {"lists": [{"id": "7"}], "version_code": null}})");
    EXPECT_EQ(platform::integerValue(platform::lookup(reply, "code")), 10000);
    EXPECT_EQ(platform::lookup(reply, "missing"), nullptr);
    EXPECT_TRUE(platform::isNull(platform::lookupPath(&reply, {"data", "version_code"})));
    EXPECT_EQ(platform::lookupPath(&reply, {"code", "deeper"}), nullptr);  // a number has no members
    EXPECT_EQ(platform::lookup(Json("text"), "a"), nullptr);
    EXPECT_EQ(platform::lookup(nullptr, "a"), nullptr);
    const Json* lists = platform::lookupPath(&reply, {"data", "lists"});
    EXPECT_EQ(platform::stringValue(platform::lookup(platform::lookupIndex(lists, 0), "id")), "7");
    EXPECT_EQ(platform::lookupIndex(lists, 1), nullptr);
    EXPECT_EQ(platform::lookupIndex(&reply, 0), nullptr);
}

TEST(Value, NumberTextIsShortestThatReadsBack) {
    EXPECT_EQ(platform::numberText(0.1), "0.1");
    EXPECT_EQ(platform::numberText(104.06), "104.06");
    // One third needs 16 significant digits to read back exactly, while 0.1 and 104.06 need only
    // what they show.
    EXPECT_EQ(platform::numberText(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(platform::description(Json(30.0)), "30");
}

// ---- hostile values ---------------------------------------------------------------------------

using testing_support::nestedText;
using testing_support::nestedValue;

// parseJson returns nullopt for text nested past kMaxJsonDepth just as for malformed text;
// brackets inside strings do not count, and escapes decide where a string ends.
TEST(Value, ParseJsonRefusesNestingPastTheLimitAsItRefusesMalformedText) {
    const std::size_t limit = platform::kMaxJsonDepth;
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"arrays at the limit", nestedText(limit, "[", "1", "]"), true},
        {"objects at the limit", nestedText(limit, "{\"a\":", "1", "}"), true},
        {"arrays one past", nestedText(limit + 1, "[", "1", "]"), false},
        {"mixed one past", nestedText(limit / 2, "{\"a\":[", "[1]", "]}"), false},
        {"a reply 1000 deep", "{\"code\":1,\"data\":" + nestedText(1000, "[", "\"x\"", "]") + "}", false},
        {"300000 deep", nestedText(300000, "[", "", "]"), false},
        {"unclosed and deep", std::string(500000, '['), false},
        {"deep inside a later member", "{\"a\":1,\"b\":" + nestedText(100, "{\"c\":", "2", "}") + "}", false},
        {"malformed", "{\"code\":", false},
        {"a NUL byte after the value", std::string("{\"code\":1}\0", 11), false},
        {"a NUL byte and more after the value", std::string("{\"code\":1}\0{\"code\":2}", 21), false},
        {"a NUL byte inside a text", std::string("[\"a\0b\"]", 7), false},
        {"wide and shallow", "[" + nestedText(1, "[", "1", "]") + std::string(",[1]") + "]", true},
        {"brackets inside a text", "{\"a\":\"" + std::string(1000, '[') + "\"}", true},
        {"an escaped quote keeps the text open", "[\"\\\"" + std::string(1000, '{') + "\"]", true},
        {"an escaped backslash closes it", "[\"\\\\\"," + nestedText(limit, "[", "1", "]") + "]", false},
    };
    for (const auto& c : cases) {
        auto parsed = platform::parseJson(c.text);
        EXPECT_EQ(parsed.has_value(), c.accepted) << c.name;
    }
    // Text that is accepted must parse to the same value as Json::parse gives.
    EXPECT_EQ(platform::parseJson(R"({"code":"20011","data":{"lists":[{"id":7}]}})"),
              Json::parse(R"({"code":"20011","data":{"lists":[{"id":7}]}})"));
}

// The walk that the stores and the property lists hold values to: levels counted from the root
// container, a leaf alone none, and every value offered to the check on the way.
TEST(Value, NestsAtMostCountsLevelsOfValuesBuiltInCode) {
    // A Case with a nullptr accept runs no check on values; these two are used where one is
    // needed.
    const auto acceptAll = [](const Json&) { return true; };
    const auto noNull = [](const Json& v) { return !v.is_null(); };
    struct Case {
        const char* name;
        Json value;
        int levels;
        std::function<bool(const Json&)> accept;
        bool within;
    };
    const Case cases[] = {
        {"a leaf at no level", Json("x"), 0, nullptr, true},
        {"an empty array is one level", Json::array(), 0, nullptr, false},
        {"arrays at the limit", nestedValue(64), 64, nullptr, true},
        {"objects one past", nestedValue(65, true), 64, acceptAll, false},
        {"300000 deep", nestedValue(300000), 64, nullptr, false},
        {"a null deep inside", Json{{"a", Json::array({1, Json{{"b", nullptr}}})}}, 64, noNull, false},
        {"a null as the root", Json(nullptr), 64, noNull, false},
        {"no null", Json{{"a", Json::array({1, Json{{"b", "c"}}})}}, 64, noNull, true},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::nestsAtMost(c.value, c.levels, c.accept), c.within) << c.name;
}

TEST(Value, DescriptionStaysBoundedForNestedHugeAndMultiLineValues) {
    struct Case {
        const char* name;
        Json value;
        const char* contains;  // a mark of the bound that cut it, or of what must be kept
    };
    const Case cases[] = {
        {"arrays 1000 deep", nestedValue(1000, false), "(...)"},
        {"objects 300000 deep", nestedValue(300000, true), "{...}"},
        {"a million numbers", Json(std::vector<int>(1000000, 7)), "\u2026"},
        {"a multi-line text 1 MB long", Json::array({std::string(1 << 20, '\n')}), "\u2026"},
        {"a flat record", Json{{"user_name", "张三\n李四"}}, "\"\u5f20\u4e09\\n\u674e\u56db\""},
    };
    for (const auto& c : cases) {
        const std::string text = platform::description(&c.value);
        // The bound allows three bytes past kMaxDescriptionLength, the UTF-8 size of the appended
        // "…".
        EXPECT_LE(text.size(), platform::kMaxDescriptionLength + 3) << c.name;
        EXPECT_NE(text.find(c.contains), std::string::npos) << c.name << ": " << text.substr(0, 200);
    }
    // A cut never splits a character: here the limit falls inside the first Chinese one.
    const std::string xs(platform::kMaxDescriptionLength - 7, 'x');
    const Json wide = Json::array({xs + "\u4e2d\u6587"});
    EXPECT_EQ(platform::description(&wide), "(\n    " + xs + "\u2026");
}

}  // namespace
