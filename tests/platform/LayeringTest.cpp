#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// The platform layer stands in for the phone's system libraries: it must build without the app.
// Its own files are included from the repository root ("platform/..."); any other quoted include
// would reach into the app, the hosts or the tests.
TEST(Layering, PlatformIncludesNothingButItselfAndSystemHeaders) {
    const fs::path root = fs::path(COURIER_SOURCE_DIR);
    const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "platform")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, quoted)) continue;
            const std::string target = m[1];
            const auto where = fs::relative(entry.path(), root).string() + ":" + std::to_string(number);
            EXPECT_EQ(target.rfind("platform/", 0), 0u) << where << " includes \"" << target << "\"";
            EXPECT_TRUE(fs::exists(root / target)) << where << " includes a missing \"" << target << "\"";
        }
    }
    EXPECT_GT(files, 50u) << "the platform sources were not found under " << root;
}

}  // namespace
