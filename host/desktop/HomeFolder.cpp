#include "host/desktop/HomeFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

HomeFolder::HomeFolder(const std::filesystem::path& asked, bool headless) {
    if (!asked.empty()) {
        path_ = asked;
    } else if (headless) {
        std::string pattern = (std::filesystem::temp_directory_path() / "courier-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for the app");
        path_ = pattern;
        temporary_ = true;
    } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        path_ = std::filesystem::path(data) / "courier";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        path_ = std::filesystem::path(home) / ".local" / "share" / "courier";
    } else {
        throw std::runtime_error("no HOME: give the app's folder with --home DIR");
    }
    std::filesystem::create_directories(path_);
}

HomeFolder::~HomeFolder() {
    if (!temporary_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
