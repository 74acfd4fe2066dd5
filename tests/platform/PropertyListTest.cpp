/*
 * Tests conversion between JSON values and property lists. toXml writes XML or returns an empty
 * optional for values a property list cannot hold; fromData reads XML or binary data back into
 * JSON or returns nothing; read loads a file under a byte limit and reports a problem text. Checks
 * cover round trips that keep types and escaping, reading elements that other writers produce,
 * replacing malformed UTF-8, refusing null, NaN and excess depth, and counting nesting depth
 * exactly as an XML parser reads the text, so that hidden or extreme depth is refused before a
 * deep parse.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.h"
#include "tests/support/HostileValues.h"
#include "tests/support/TestProcess.h"

using platform::Json;
using platform::PropertyList;

namespace {

TEST(PropertyList, XmlRoundTripKeepsTypesAndEscapes) {
    // The name holds <, & and quotes that the writer must escape, and the record mixes a negative
    // integer, the largest 64-bit integer, a real, a boolean, and an empty dictionary beside an
    // empty array.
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
    // Equality after the round trip shows that integers stay integers and that an empty dictionary
    // and an empty array stay distinct.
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
    // A date element reads back as a real number of seconds; the added 86400 is one day.
    EXPECT_DOUBLE_EQ((*v)["when"].get<double>(), 978307200.0 + 86400.0);
    // A data element reads back as binary, here 2 bytes.
    EXPECT_EQ((*v)["blob"].get_binary().size(), 2u);
    EXPECT_EQ((*v)["n"], -12);
    EXPECT_EQ((*v)["r"], 2.5);
    EXPECT_EQ((*v)["t"], true);
}

TEST(PropertyList, MalformedTextComesBackAsValidUtf8) {
    // Both a key and an array element carry bytes that are not valid UTF-8, beside valid Chinese
    // text.
    auto xml = PropertyList::toXml(Json{{"key\xfe", Json::array({"v\x80", "ok 中"})}});
    ASSERT_TRUE(xml);
    const std::string handWritten = "<plist><dict><key>k</key><string>bad\xff</string></dict></plist>";
    // The writer's own output and a hand-written file must both read back as text that dump
    // accepts.
    for (const std::string& text : {*xml, handWritten}) {
        auto back = PropertyList::fromData(text);
        ASSERT_TRUE(back);
        EXPECT_NO_THROW((void)back->dump());
    }
    // Each invalid byte becomes the UTF-8 encoding of U+FFFD, the replacement character, in keys
    // and in values alike.
    EXPECT_EQ((*PropertyList::fromData(*xml))["key\xef\xbf\xbd"][0], "v\xef\xbf\xbd");
    EXPECT_EQ((*PropertyList::fromData(handWritten))["k"], "bad\xef\xbf\xbd");
}

TEST(PropertyList, RefusesWhatItCannotHoldAndBadInput) {
    // A property list has no null and no NaN, so these values are refused instead of being written
    // in some altered form.
    EXPECT_FALSE(PropertyList::toXml(Json{{"a", nullptr}}));
    EXPECT_FALSE(PropertyList::toXml(Json::array({1, nullptr})));
    EXPECT_FALSE(PropertyList::toXml(Json(std::nan(""))));
    // What is written must read back: no deeper than the reader takes.
    const auto deepest = PropertyList::toXml(testing_support::nestedValue(PropertyList::kMaxNesting));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(PropertyList::fromData(*deepest), testing_support::nestedValue(PropertyList::kMaxNesting));
    EXPECT_FALSE(PropertyList::toXml(testing_support::nestedValue(PropertyList::kMaxNesting + 1)));
    // A far deeper value is refused as well.
    EXPECT_FALSE(PropertyList::toXml(testing_support::nestedValue(300000, true)));
    // The four cases are empty input, text that is not a property list, XML that stops inside a
    // dictionary, and a binary header followed by two stray bytes.
    for (const std::string& bad : {std::string(), std::string("not a plist"), std::string("<plist><dict><key>a</key>"),
                                   std::string("bplist00\x01\x02", 10)})
        EXPECT_FALSE(PropertyList::fromData(bad)) << bad;
}

// libplist reads nesting by recursion: a file nested this deep took the stack before it was refused.
TEST(PropertyList, FilesNestedPastAnyOfOursReadAsCorrupt) {
    using testing_support::repeated;
    // Wraps levels copies of the opening and closing text around an empty middle, under key "a" of
    // the root dictionary.
    auto xml = [](std::size_t levels, const std::string& open, const std::string& close) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>" +
               testing_support::nestedText(levels, open, "", close) + "</dict></plist>";
    };
    // A binary list's trailer: offset and reference sizes, then the object count, top and table.
    auto binary = [](std::uint64_t objects) {
        // A one-byte object after the header and six bytes of padding, then offset and reference
        // sizes of 1.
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
    // The cases fix the limit: 500 levels read and 600 do not, while 5000 empty arrays inside one
    // array add only one level.
    for (const auto& c : cases) EXPECT_EQ(PropertyList::fromData(c.bytes).has_value(), c.read) << c.name;
}

// The nesting is read as the parser reads the text: a closing tag that it skips (in a comment, a
// processing instruction, the doctype, a quoted attribute value, a leaf's text or CDATA) closes
// nothing, and an opening tag there opens nothing. A file that hid its depth so crashed in
// libplist at every read.
TEST(PropertyList, NestingIsReadAsTheParserReadsIt) {
    using testing_support::nestedText;
    using testing_support::repeated;
    // Each hostile case hides closing tags where the parser skips them and then opens this many
    // real arrays, so the read must be refused.
    const std::size_t deep = 300000;
    auto inDict = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>" + body + "</dict></plist>";
    };
    const std::string closes = repeated("</array>", deep);
    // Builds levels nested arrays whose innermost is empty; levels 3 gives [[[]]].
    auto emptyArraysIn = [](std::size_t levels) {
        Json v = Json::array();
        for (std::size_t i = 1; i < levels; ++i) v = Json::array({std::move(v)});
        return v;
    };
    // Text that really opens and then closes deep arrays.
    const std::string arrays = nestedText(deep, "<array>", "", "</array>");
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<Json> read;
    };
    // The first eight cases must be refused. In the next two, opening tags inside a comment or
    // CDATA open nothing. The last two show that quoted brackets and a comment holding a closing
    // tag leave the real depth as it is.
    const Case cases[] = {
        {"closing tags in a comment", inDict("<!-- " + closes + " -->" + arrays), std::nullopt},
        {"closing tags in a processing instruction", inDict("<?x " + closes + " ?>" + arrays), std::nullopt},
        {"closing tags in the doctype", inDict("<!DOCTYPE x [ " + closes + " ]>" + arrays), std::nullopt},
        {"closing tags in CDATA", inDict("<string><![CDATA[" + closes + "]]></string><key>b</key>" + arrays),
         std::nullopt},
        {"closing tags in a comment in a text", inDict("<string>t<!--" + closes + "--></string><key>b</key>" + arrays),
         std::nullopt},
        {"closing tags in quoted attributes", inDict(repeated("<array x=\"</array>\">", deep)), std::nullopt},
        {"names cut short by a NUL", inDict(repeated(std::string("<array\0x>", 9), deep)), std::nullopt},
        {"a root written empty takes what follows", "<plist><array/><array></array>" + arrays + "</plist>",
         std::nullopt},
        {"opening tags in a comment", inDict("<!--" + repeated("<array>", 600) + "--><true/>"), Json{{"a", true}}},
        {"opening tags in CDATA", inDict("<string><![CDATA[" + repeated("<dict>", 600) + "]]></string>"),
         Json{{"a", repeated("<dict>", 600)}}},
        {"quoted brackets in attributes", inDict("<array x=\"<dict>\" y=\"/>\"><integer>1</integer></array>"),
         Json{{"a", Json::array({1})}}},
        {"arrays 500 deep beside a comment", inDict("<!-- </array> -->" + nestedText(500, "<array>", "", "</array>")),
         Json{{"a", emptyArraysIn(500)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing optionals checks refusal and, for the readable cases, the exact value.
        EXPECT_EQ(PropertyList::fromData(c.bytes), c.read);
    }
}

TEST(PropertyList, AFileIsReadWithinItsSizeAndSaysWhyNot) {
    const auto home = testing_support::TestProcess::makeTempHome();
    const auto file = home / "a.plist";
    // A missing file gives no value and an empty problem text.
    EXPECT_EQ(PropertyList::read(file, 100).value, std::nullopt);
    EXPECT_EQ(PropertyList::read(file, 100).problem, "") << "a missing file is no problem";

    const std::string small = *PropertyList::toXml(Json{{"k", "v"}});
    ASSERT_TRUE(platform::FileManager::writeAtomically(file, small));
    EXPECT_EQ(PropertyList::read(file, small.size()).value, (Json{{"k", "v"}}));
    // A limit one byte below the file's size refuses it and names the size in the problem.
    const auto over = PropertyList::read(file, small.size() - 1);
    EXPECT_EQ(over.value, std::nullopt);
    EXPECT_NE(over.problem.find("larger than"), std::string::npos) << over.problem;

    // The first half of a valid file is reported as malformed rather than missing.
    ASSERT_TRUE(platform::FileManager::writeAtomically(file, small.substr(0, small.size() / 2)));
    EXPECT_NE(PropertyList::read(file, 1 << 20).problem.find("malformed"), std::string::npos);
    std::filesystem::remove_all(home);
}

}  // namespace
