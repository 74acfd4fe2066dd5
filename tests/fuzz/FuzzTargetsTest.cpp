// The fuzz targets in every run: each replays its seed corpus (the findings that once crashed or
// froze the app), the findings too big to keep as files, and then seeded random changes of the
// seeds for a few seconds. The libFuzzer programs (scripts/fuzz) run the same targets for longer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/targets/FuzzTargets.h"
#include "tests/support/HostileValues.h"

namespace {

namespace fs = std::filesystem;
using Target = std::function<void(std::string_view)>;

fs::path corpusFolder(const std::string& target) {
    const char* dir = std::getenv("COURIER_SOURCE_DIR");
    return fs::path(dir && *dir ? dir : COURIER_SOURCE_DIR) / "fuzz" / "corpus" / target;
}

std::vector<std::string> seeds(const std::string& target) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(corpusFolder(target))) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        out.push_back(bytes.str());
    }
    return out;
}

using testing_support::nestedText;
using testing_support::repeated;

std::string manyKeys(std::size_t count) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    for (std::size_t i = 0; i < count; ++i) xml += "<key>k" + std::to_string(i) + "</key><true/>";
    return xml + "</dict></plist>";
}

// One change of the kinds that found the faults: flipped and inserted bytes, a piece repeated,
// the text cut short, nesting opened, two seeds spliced.
std::string mutate(const std::vector<std::string>& pool, std::mt19937_64& random) {
    std::string s = pool[random() % pool.size()];
    auto at = [&] { return s.empty() ? 0 : static_cast<std::size_t>(random() % (s.size() + 1)); };
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
        switch (random() % 7) {
            case 0:
                if (!s.empty()) s[random() % s.size()] ^= static_cast<char>(1u << (random() % 8));
                break;
            case 1: s.insert(at(), 1, static_cast<char>(random() % 256)); break;
            case 2: {
                std::size_t from = at(), length = std::min<std::size_t>(s.size() - from, random() % 64);
                std::string piece = s.substr(from, length);
                for (int n = static_cast<int>(random() % 16); n > 0; --n) s.insert(at(), piece);
                break;
            }
            case 3: s.resize(at()); break;
            case 4: s.insert(at(), std::string(random() % 200, "[{\n"[random() % 3])); break;
            case 5: {
                const std::string& other = pool[random() % pool.size()];
                s = s.substr(0, at()) + other.substr(other.empty() ? 0 : random() % other.size());
                break;
            }
            default: s.insert(at(), std::string("\"\\ud800\"\x00\xff 1e999 -0 \r\n", 19)); break;
        }
    }
    if (s.size() > 64 * 1024) s.resize(64 * 1024);
    return s;
}

// Random changes for `budget` of wall time (at least a few hundred), from a fixed seed so that a
// failure repeats; the input that broke a bound is in the abort message's stack.
std::size_t runMutations(const Target& target, const std::vector<std::string>& pool, std::chrono::milliseconds budget) {
    std::mt19937_64 random(20260302);
    const auto end = std::chrono::steady_clock::now() + budget;
    std::size_t runs = 0;
    while (runs < 300 || std::chrono::steady_clock::now() < end) {
        target(mutate(pool, random));
        ++runs;
    }
    return runs;
}

struct Case {
    const char* name;
    Target target;
    std::vector<std::string> findings;  // too big to keep as files
};

std::vector<Case> cases() {
    return {
        {"reply_reader",
         fuzz::replyReader,
         {"{\"code\":10000,\"data\":{\"version_code\":99999,\"version_desc\":" + nestedText(300000, "[", "1", "]") +
              "}}",
          "{\"code\":20011,\"data\":{\"user_id\":\"1\",\"user_name\":" + nestedText(10000, "{\"a\":", "\"x\"", "}") +
              "}}",
          "{\"code\":10000,\"data\":{\"lists\":[{\"shop_name\":\"" + std::string(100000, 'a') + "\"}]}}"}},
        {"push_payload",
         fuzz::pushPayload,
         {"{\"type\":\"single\",\"title\":" + nestedText(100000, "[", "\"t\"", "]") + "}\n", std::string(200000, '{')}},
        {"stored_defaults",
         fuzz::storedDefaults,
         {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>userData</key><string>" +
              nestedText(10000, "[", "1", "]") + "</string></dict></plist>",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>" +
              nestedText(300000, "<array>", "", "</array>") + "</dict></plist>",
          // Closing tags in a comment hid the arrays' depth from the check: a crash at every launch.
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><!-- " +
              testing_support::repeated("</array>", 300000) + " -->" + nestedText(300000, "<array>", "", "</array>") +
              "</dict></plist>",
          // A million keys, every write of them whole: the app froze once its hall appeared.
          manyKeys(1000000)}},
        {"page_reader",
         fuzz::pageReader,
         {repeated("<span><div></span>", 100000), repeated("<b><div></b>", 100000),
          repeated("<div><object></div>", 100000), "<!-->" + repeated("<div>", 50000),
          "<noscript>" + repeated("<div>", 100000), repeated("<span style=display:block><div></span>", 20000),
          repeated("<div><marquee></div>", 20000)}},
        {"page_scripts",
         fuzz::pageScripts,
         // The page's own 30,000 children replaced, which once freed the scripts' count of their own.
         {"<div id='big'>" + repeated("<i>x</i>", 30000) +
          "</div><p id='a'></p><p id='b'></p><script>var w = new Array(7501).join('w ');"
          "document.getElementById('a').textContent = w; document.getElementById('big').textContent = 'x';"
          "document.getElementById('b').textContent = w; document.getElementById('big').textContent = w;</script>"}},
    };
}

class FuzzTargets : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FuzzTargets, SeedsFindingsAndRandomChangesKeepEveryBound) {
    const Case c = cases()[GetParam()];
    const auto pool = seeds(c.name);
    ASSERT_FALSE(pool.empty()) << "no seeds for " << c.name;
    for (const auto& seed : pool) c.target(seed);
    for (const auto& finding : c.findings) c.target(finding);
    const std::size_t runs = runMutations(c.target, pool, std::chrono::milliseconds(2000));
    RecordProperty("random_inputs", static_cast<int>(runs));
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzTargets, ::testing::Range<std::size_t>(0, 5),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

}  // namespace
