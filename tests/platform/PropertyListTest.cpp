#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include "tests/support/HostileValues.h"

using platform::Json;
using platform::PropertyList;

namespace {

TEST(PropertyList, XmlRoundTripKeepsTypesAndEscapes) {
    const Json record = Json::parse(R"({
        "name": "NSInvalidArgumentException <&> \"quoted\"",
        "callStack": ["0 courier", "1 libc"],
        "count": -5, "large": 9223372036854775807, "ratio": 0.1, "ok": false, "empty": {}, "none": []
    })");
    auto xml = PropertyList::toXml(record);
    ASSERT_TRUE(xml);
    EXPECT_NE(xml->find("<?xml"), std::string::npos);
    EXPECT_NE(xml->find("<!DOCTYPE plist"), std::string::npos);
    EXPECT_NE(xml->find("<key>callStack</key>"), std::string::npos);
    auto back = PropertyList::fromData(*xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
}

TEST(PropertyList, ReadsWhatOtherWritersProduce) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>when</key><date>2001-01-02T00:00:00Z</date>
  <key>blob</key><data>AAE=</data>
  <key>n</key><integer>-12</integer>
  <key>r</key><real>2.5</real>
  <key>t</key><true/>
</dict></plist>)";
    auto v = PropertyList::fromData(xml);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ((*v)["when"].get<double>(), 978307200.0 + 86400.0);
    EXPECT_EQ((*v)["blob"].get_binary().size(), 2u);
    EXPECT_EQ((*v)["n"], -12);
    EXPECT_EQ((*v)["r"], 2.5);
    EXPECT_EQ((*v)["t"], true);
}

TEST(PropertyList, MalformedTextComesBackAsValidUtf8) {
    auto xml = PropertyList::toXml(Json{{"key\xfe", Json::array({"v\x80", "ok 中"})}});
    ASSERT_TRUE(xml);
    const std::string handWritten = "<plist><dict><key>k</key><string>bad\xff</string></dict></plist>";
    for (const std::string& text : {*xml, handWritten}) {
        auto back = PropertyList::fromData(text);
        ASSERT_TRUE(back);
        EXPECT_NO_THROW((void)back->dump());
    }
    EXPECT_EQ((*PropertyList::fromData(*xml))["key\xef\xbf\xbd"][0], "v\xef\xbf\xbd");
    EXPECT_EQ((*PropertyList::fromData(handWritten))["k"], "bad\xef\xbf\xbd");
}

TEST(PropertyList, RefusesWhatItCannotHoldAndBadInput) {
    EXPECT_FALSE(PropertyList::toXml(Json{{"a", nullptr}}));
    EXPECT_FALSE(PropertyList::toXml(Json::array({1, nullptr})));
    EXPECT_FALSE(PropertyList::toXml(Json(std::nan(""))));
    for (const std::string& bad : {std::string(), std::string("not a plist"), std::string("<plist><dict><key>a</key>"),
                                   std::string("bplist00\x01\x02", 10)})
        EXPECT_FALSE(PropertyList::fromData(bad)) << bad;
}

// libplist reads nesting by recursion: a file nested this deep took the stack before it was refused.
TEST(PropertyList, FilesNestedPastAnyOfOursReadAsCorrupt) {
    using testing_support::repeated;
    auto xml = [](std::size_t levels, const std::string& open, const std::string& close) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>" +
               testing_support::nestedText(levels, open, "", close) + "</dict></plist>";
    };
    // A binary list's trailer: offset and reference sizes, then the object count, top and table.
    auto binary = [](std::uint64_t objects) {
        std::string bytes = std::string("bplist00", 8) + "\xA0" + std::string(6, '\0') + "\x01\x01";
        for (std::uint64_t v : {objects, std::uint64_t{0}, std::uint64_t{8}})
            for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
    };
    const Case cases[] = {
        {"arrays 500 deep", xml(500, "<array>", "</array>"), true},
        {"empty arrays do not nest", xml(1, "<array>" + repeated("<array/>", 5000), "</array>"), true},
        {"arrays 600 deep", xml(600, "<array>", "</array>"), false},
        {"dicts 300000 deep", xml(300000, "<dict><key>k</key>", "</dict>"), false},
        {"binary, a billion objects", binary(1000000000), false},
    };
    for (const auto& c : cases) EXPECT_EQ(PropertyList::fromData(c.bytes).has_value(), c.read) << c.name;
}

}  // namespace
