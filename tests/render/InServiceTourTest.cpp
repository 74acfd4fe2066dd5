#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TestProcess.h"

namespace {

namespace fs = std::filesystem;

fs::path sourceFolder() {
    const char* dir = std::getenv("COURIER_SOURCE_DIR");
    return dir && *dir ? fs::path(dir) : fs::path(COURIER_SOURCE_DIR);
}

// The in-service road played headless by the `courier` program against its own sandbox: each
// step that taps or waits for a text fails the run unless that text shows and can be touched, so
// a run to the end shows the grab, the allocation push, the route, the navigation sheet with and
// without the apps, the arrival, the add-on order, the delivery and someone else's order worked.
TEST(InServiceTour, FromTheGrabToTheDetailPageAndSomeoneElsesOrder) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "courier";
    if (!fs::exists(program)) GTEST_SKIP() << "the courier program is not built: " << program;
    const fs::path folder = testing_support::TestProcess::makeTempHome();
    const std::string command = "'" + program.string() + "' --headless --script '" +
                                (sourceFolder() / "host" / "desktop" / "inservice.txt").string() + "' --shots '" +
                                (folder / "shots").string() + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output.find("no glyph"), std::string::npos) << output;
    EXPECT_NE(output.find("no navigation apps installed"), std::string::npos) << output;
    for (const char* name : {"inservice-grab", "inservice-waiting", "inservice-allocated", "inservice-to-shop",
                             "complaint", "complaint-help", "complaint-typing", "inservice-navigation", "inservice-navigation-none", "inservice-arrive-question",
                             "inservice-delivering", "inservice-add-on-push", "inservice-add-on", "inservice-detail",
                             "inservice-others"})
        EXPECT_TRUE(fs::exists(folder / "shots" / (std::string(name) + ".png"))) << name;
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace
