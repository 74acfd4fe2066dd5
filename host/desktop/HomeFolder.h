#pragma once
#include <filesystem>
#include <optional>

// The app's sandbox folder on this machine: the one asked for, else ~/.local/share/courier for
// the window (so the app remembers its courier between runs), else a fresh temporary folder for a
// headless run (so every script starts from a first launch), removed again at the end.
class HomeFolder {
public:
    HomeFolder(const std::filesystem::path& asked, bool headless);
    ~HomeFolder();
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool isTemporary() const { return temporary_; }

    // A temporary folder holds the session token: it must go however the run ends, a crash
    // included, which no code of the crashed process can see to. So the run goes on in a child
    // process while this one waits, passes on the signals that ask it to stop, and then removes the
    // folder. Returns in the child (none: go on with the run) and, in the waiting process, the
    // child's exit status (128 + the signal that ended it), the folder gone. Call it before any
    // thread starts.
    std::optional<int> watchOverRun();

private:
    std::filesystem::path path_;
    bool temporary_ = false;
};
