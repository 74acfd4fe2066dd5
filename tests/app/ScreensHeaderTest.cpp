#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The classes defined (not just named) in `text`, each at the start of a line.
std::set<std::string> definedClasses(const std::string& text) {
    static const std::regex definition(R"((?:^|\n)(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{])");
    std::set<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it) names.insert((*it)[1]);
    return names;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scene factories take every screen from this header. A class defined here beside a real
// screen's header of the same name would be two classes under one name: the program links, and
// which of them a caller gets is up to the linker. So the header only gathers the screens' own.
TEST(ScreensHeader, GathersHeadersAndDefinesNoClassOfItsOwn) {
    const fs::path src = fs::path(COURIER_SOURCE_DIR) / "src";
    const fs::path screens = src / "app" / "Screens.h";
    ASSERT_TRUE(fs::exists(screens)) << screens;
    const auto names = definedClasses(readAll(screens));
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h" || entry.path() == screens) continue;
        for (const auto& name : definedClasses(readAll(entry.path())))
            EXPECT_FALSE(names.count(name)) << fs::relative(entry.path(), src).string() << " defines " << name
                                            << ", which src/app/Screens.h defines too";
    }
    EXPECT_TRUE(names.empty()) << "src/app/Screens.h defines " << *names.begin();
}

TEST(ScreensHeader, DefinitionsAreToldFromDeclarations) {
    EXPECT_EQ(definedClasses("class A;\nclass B : public C {\nstruct D {\nclass E final : F {\n  class G {\n"),
              (std::set<std::string>{"B", "D", "E"}));
}

}  // namespace
