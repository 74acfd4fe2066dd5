#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What is wrong with one include line of a platform file; empty when nothing is. Its own files are
// included quoted from the repository root ("platform/..."); system and library headers come in
// angle brackets. Anything else could reach into the app, the hosts or the tests: a quoted path
// outside platform/, a ".." that climbs out of it, or angle brackets around a path of this tree
// (which the include directories would find just the same).
std::string includeFault(const fs::path& root, const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::smatch m;
    if (!std::regex_search(line, m, include)) return {};
    const bool quoted = m[1] == "\"";
    const fs::path target = m[2].str();
    for (const auto& part : target)
        if (part == "..") return "climbs out with \"..\"";
    const std::string first = target.begin() == target.end() ? "" : target.begin()->string();
    if (quoted) {
        if (first != "platform") return "includes a quoted path outside platform/";
        if (!fs::is_regular_file(root / target)) return "includes a missing file";
        return {};
    }
    for (const char* mine : {"platform", "src", "tests", "host", "bench", "tools"})
        if (first == mine) return "includes a file of this tree in angle brackets";
    if (fs::is_regular_file(root / "src" / target)) return "includes an app file in angle brackets";
    return {};
}

// The platform layer stands in for the phone's system libraries: it must build without the app.
TEST(Layering, PlatformIncludesNothingButItselfAndSystemHeaders) {
    const fs::path root = fs::path(COURIER_SOURCE_DIR);
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "platform")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            auto fault = includeFault(root, line);
            EXPECT_TRUE(fault.empty()) << fs::relative(entry.path(), root).string() << ":" << number << " " << fault
                                       << ": " << line;
        }
    }
    EXPECT_GT(files, 50u) << "the platform sources were not found under " << root;
}

TEST(Layering, EachWayOutOfThePlatformIsCaught) {
    const fs::path root = fs::path(COURIER_SOURCE_DIR);
    const std::vector<std::pair<std::string, bool>> lines = {
        {R"(#include "platform/ui/View.h")", true},
        {R"(#include <cairo.h>)", true},
        {R"(  #  include <nlohmann/json.hpp>)", true},
        {R"(#include "app/AppDelegate.h")", false},
        {R"(#include "View.h")", false},
        {R"(#include "platform/../src/app/AppDelegate.h")", false},
        {R"(#include "../../src/app/AppDelegate.h")", false},
        {R"(#include <app/AppDelegate.h>)", false},
        {R"(#include <src/app/AppDelegate.h>)", false},
        {R"(#include <tests/support/UIDriver.h>)", false},
        {R"(#include <platform/ui/View.h>)", false},
        {R"(#include <../src/app/main.h>)", false},
        {R"(#include "platform/ui/NoSuchFile.h")", false},
    };
    for (const auto& [line, allowed] : lines) EXPECT_EQ(includeFault(root, line).empty(), allowed) << line;
}

}  // namespace
