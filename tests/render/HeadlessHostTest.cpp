// The desktop program's own duties around the app: a headless run's temporary app folder (which
// holds the session token) goes however the run ends, and a bad settings file is named plainly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/TestProcess.h"

namespace {

namespace fs = std::filesystem;

fs::path courierProgram() { return fs::read_symlink("/proc/self/exe").parent_path() / "courier"; }

// The app folders the program made under `temp`.
std::vector<fs::path> appFolders(const fs::path& temp) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(temp, ec))
        if (entry.path().filename().string().starts_with("courier-")) found.push_back(entry.path());
    return found;
}

pid_t childOf(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

TEST(HeadlessHost, TheTemporaryAppFolderGoesWithTheCrashedRun) {
    if (!fs::exists(courierProgram())) GTEST_SKIP() << "the courier program is not built: " << courierProgram();
    const fs::path temp = testing_support::TestProcess::makeTempHome();
    std::ofstream(temp / "script.txt") << "wait 60\n";

    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        ::setenv("TMPDIR", temp.c_str(), 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        const std::string program = courierProgram().string(), script = (temp / "script.txt").string(),
                          shots = (temp / "shots").string();
        ::execl(program.c_str(), program.c_str(), "--headless", "--script", script.c_str(), "--shots", shots.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the app has launched and written its defaults into its folder.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool launched = false;
    while (!launched && std::chrono::steady_clock::now() < deadline) {
        for (const auto& folder : appFolders(temp))
            if (fs::exists(folder / "Library/Preferences/com.courier.app.plist")) launched = true;
        if (!launched) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const pid_t app = childOf(run);
    if (!launched || app <= 0) ::kill(run, SIGKILL);
    ASSERT_TRUE(launched) << "the app did not launch";
    ASSERT_GT(app, 0) << "the run has no process of its own to crash";

    ::kill(app, SIGSEGV);
    int status = 0;
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
    EXPECT_TRUE(appFolders(temp).empty()) << "left behind: " << appFolders(temp).front();
    fs::remove_all(temp);
}

TEST(HeadlessHost, ABadSettingsFileIsNamedOnceAndTheRunEnds) {
    if (!fs::exists(courierProgram())) GTEST_SKIP() << "the courier program is not built: " << courierProgram();
    const fs::path temp = testing_support::TestProcess::makeTempHome();
    std::ofstream(temp / "settings.json") << "{ not json";
    std::ofstream(temp / "script.txt") << "wait 1\n";
    const std::string command = "'" + courierProgram().string() + "' --headless --script '" +
                                (temp / "script.txt").string() + "' --shots '" + (temp / "shots").string() +
                                "' --settings '" + (temp / "settings.json").string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("courier: settings: " + (temp / "settings.json").string() + " is not valid JSON"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("settings: settings:"), std::string::npos) << output;
    fs::remove_all(temp);
}

}  // namespace
