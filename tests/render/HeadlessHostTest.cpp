// The desktop program's own duties around the app: a headless run's temporary app folder (which
// holds the session token) goes however the run ends, a bad settings file is named plainly, and a
// second start on a home folder in use says so and leaves the folder as it is.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/TestProcess.h"

namespace {

namespace fs = std::filesystem;

// Resolves the test binary's own path through Linux's /proc and expects the courier program beside
// it.
fs::path courierProgram() { return fs::read_symlink("/proc/self/exe").parent_path() / "courier"; }

// The app folders the program made under `temp`.
std::vector<fs::path> appFolders(const fs::path& temp) {
    // Errors go to ec, so a missing or unreadable folder gives an empty list rather than an
    // exception. Only entries whose names start with "courier-" count.
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(temp, ec))
        if (entry.path().filename().string().starts_with("courier-")) found.push_back(entry.path());
    return found;
}

pid_t childOf(pid_t parent) {
    // Reads the Linux list of the process's children. The first pid listed is returned, or 0 when
    // the file is missing or empty.
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

TEST(HeadlessHost, TheTemporaryAppFolderGoesWithTheCrashedRun) {
    // Without a built program the test skips instead of failing.
    if (!fs::exists(courierProgram())) GTEST_SKIP() << "the courier program is not built: " << courierProgram();
    const fs::path temp = testing_support::TestProcess::makeTempHome();
    // A 60-second wait keeps the app alive long enough to be crashed.
    std::ofstream(temp / "script.txt") << "wait 60\n";

    // The child is the run. TMPDIR points it at temp, so its app folder is made where appFolders
    // looks.
    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        ::setenv("TMPDIR", temp.c_str(), 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        // execl returns only on failure. _exit(127) then ends the child without running the
        // parent's exit handlers or flushing its buffers.
        const std::string program = courierProgram().string(), script = (temp / "script.txt").string(),
                          shots = (temp / "shots").string();
        ::execl(program.c_str(), program.c_str(), "--headless", "--script", script.c_str(), "--shots", shots.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the app has launched and written its defaults into its folder.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 50 ms for up to 30 s. The preferences file appearing in any app folder marks the
    // launch.
    bool launched = false;
    while (!launched && std::chrono::steady_clock::now() < deadline) {
        for (const auto& folder : appFolders(temp))
            if (fs::exists(folder / "Library/Preferences/com.courier.app.plist")) launched = true;
        if (!launched) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The run starts the app as a process of its own; that child is the one crashed below.
    const pid_t app = childOf(run);
    // On failure the run is killed before the ASSERTs return, so it does not outlive the test.
    if (!launched || app <= 0) ::kill(run, SIGKILL);
    ASSERT_TRUE(launched) << "the app did not launch";
    ASSERT_GT(app, 0) << "the run has no process of its own to crash";

    ::kill(app, SIGSEGV);
    int status = 0;
    // The run, not the crashed app, is waited for. It must exit normally with 128 plus SIGSEGV's
    // number and have removed its app folder.
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
    // gtest evaluates the streamed message only on failure, so front() runs only when the list is
    // not empty.
    EXPECT_TRUE(appFolders(temp).empty()) << "left behind: " << appFolders(temp).front();
    fs::remove_all(temp);
}

TEST(HeadlessHost, ABadSettingsFileIsNamedOnceAndTheRunEnds) {
    if (!fs::exists(courierProgram())) GTEST_SKIP() << "the courier program is not built: " << courierProgram();
    const fs::path temp = testing_support::TestProcess::makeTempHome();
    // The settings file is not valid JSON.
    std::ofstream(temp / "settings.json") << "{ not json";
    std::ofstream(temp / "script.txt") << "wait 1\n";
    // Paths are single-quoted for the shell, and 2>&1 puts the error text into the same captured
    // output.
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
    // The whole message must appear once with the path. The check below rejects a doubled
    // "settings:" prefix.
    EXPECT_NE(output.find("courier: settings: " + (temp / "settings.json").string() + " is not valid JSON"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("settings: settings:"), std::string::npos) << output;
    fs::remove_all(temp);
}

// Everything in a folder, by path: kind, size, modification time and the bytes of each file.
std::map<std::string, std::string> folderState(const fs::path& folder) {
    // lstat describes symlinks themselves rather than what they point to. The nanosecond mtime
    // catches a rewrite with equal bytes. The map is keyed by relative path, so two states compare
    // with ==.
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        std::ostringstream line;
        line << info.st_mode << ' ' << info.st_size << ' ' << info.st_mtim.tv_sec << '.' << info.st_mtim.tv_nsec;
        // Regular files also carry their bytes, streamed through the file's buffer.
        if (S_ISREG(info.st_mode)) line << ' ' << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        state[fs::relative(entry.path(), folder).string()] = line.str();
    }
    return state;
}

// The window started twice is enough to run two apps on one home folder, each writing over what the
// other did. The second start finds the folder held, says so and stops, writing nothing there.
TEST(HeadlessHost, ASecondStartOnAHomeFolderInUseSaysSoAndLeavesItAsItIs) {
    if (!fs::exists(courierProgram())) GTEST_SKIP() << "the courier program is not built: " << courierProgram();
    const fs::path temp = testing_support::TestProcess::makeTempHome();
    const fs::path home = temp / "home";
    std::ofstream(temp / "script.txt") << "wait 60\n";
    // A short script for the second run, so a run that did start would end quickly.
    std::ofstream(temp / "short.txt") << "wait 0.1\n";
    const std::string program = courierProgram().string(), script = (temp / "script.txt").string();

    // The first run holds the home folder for 60 s.
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        const std::string shots = (temp / "shots-1").string();
        ::execl(program.c_str(), program.c_str(), "--headless", "--script", script.c_str(), "--shots", shots.c_str(),
                "--home", home.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits up to 30 s, in 50 ms steps, for the first run to write its preferences into the home
    // folder.
    while (!fs::exists(home / "Library/Preferences/com.courier.app.plist") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool launched = fs::exists(home / "Library/Preferences/com.courier.app.plist");
    // Held still, the first run writes nothing while the second starts.
    ::kill(first, launched ? SIGSTOP : SIGKILL);
    if (!launched) ::waitpid(first, nullptr, 0);
    ASSERT_TRUE(launched) << "the first run did not launch";
    const auto before = folderState(home);

    // timeout bounds a second run that fails to stop by itself.
    const std::string command = "timeout 60 '" + program + "' --headless --script '" + (temp / "short.txt").string() +
                                "' --shots '" + (temp / "shots-2").string() + "' --home '" + home.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    // Stays -1 if popen fails; WIFEXITED below then fails the test.
    int status = -1;
    if (pipe) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        status = ::pclose(pipe);
    }
    // Taken while the first run is still stopped, so writes it makes after resuming cannot count.
    const auto after = folderState(home);
    ::kill(first, SIGKILL);
    ::kill(first, SIGCONT);
    ::waitpid(first, nullptr, 0);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("courier: another courier app is running with the home folder " + home.string() +
                          "; this one stops and leaves it as it is. Close the other one first, or give this one "
                          "another folder with --home DIR\n"),
              std::string::npos)
        << output;
    // Output mentioning the sandbox would mean the run went on past the home-folder check.
    EXPECT_EQ(output.find("sandbox"), std::string::npos) << "nothing of the run started\n" << output;
    EXPECT_EQ(after, before);
    // Guards against both states being empty, which would make the equality above hold trivially.
    EXPECT_TRUE(before.contains("Library/Preferences/com.courier.app.plist"));
    // The second run must not have created its screenshot folder.
    EXPECT_FALSE(fs::exists(temp / "shots-2"));
    fs::remove_all(temp);
}

}  // namespace
