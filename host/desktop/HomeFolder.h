#pragma once
#include <filesystem>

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

private:
    std::filesystem::path path_;
    bool temporary_ = false;
};
