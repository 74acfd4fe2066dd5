/*
 * Small file helpers that create the folder for a file path, split paths, write bytes with C stdio
 * and check a file's modification time.
 */
#include "util/ICFileManager.h"

#include <cstdio>
#include <filesystem>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileManager.h"

using platform::FileManager;

bool ICFileManager::checkAndcreateFolderForFilePath(const std::optional<std::string>& path) {
    // Returns false only for a none or empty path, or for one whose parent cannot be named. A
    // trailing "/" marks the path itself as the folder.
    if (!path || path->empty()) return false;
    std::string folder;
    if (path->back() == '/') {
        folder = *path;
    } else {
        auto parent = getParentFolder(*path);
        if (!parent) return false;
        folder = *parent;
    }
    if (!FileManager::fileExists(folder)) FileManager::createDirectory(folder);
    return true;
}

std::optional<std::string> ICFileManager::getParentFolder(std::string_view path) {
    if (path.size() < 2) return std::string(path);
    // The search starts at the second-to-last character, so a trailing slash is skipped:
    // "a/b/c.txt" gives "a/b/" and "a/b/" gives "a/". A path with no slash comes back unchanged,
    // and a last slash at index 0, as in "/x", gives none.
    std::size_t last = path.size() - 2;
    std::size_t slash = path.rfind('/', last);
    if (slash == std::string_view::npos) return std::string(path);
    if (slash == 0 || slash == last) return std::nullopt;
    return std::string(path.substr(0, slash)) + "/";
}

// Trailing slashes are trimmed first, so "a/b/" gives "b", and a text of only slashes gives "/".
std::string_view ICFileManager::lastPathComponent(std::string_view text) {
    while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
    if (text == "/") return text;
    auto slash = text.rfind('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

void ICFileManager::writeFileByC(const std::optional<std::string>& path, const std::optional<std::string>& bytes,
                                 bool isAppend) {
    if (!path || !bytes) return;
    auto slash = path->rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::string folder = path->substr(0, slash);
        if (!FileManager::fileExists(folder)) FileManager::createDirectory(folder);
    }
    // "w" empties an existing file even when bytes is empty. If the file cannot be opened, nothing
    // is written.
    std::FILE* file = std::fopen(path->c_str(), isAppend ? "a" : "w");
    if (!file) return;
    if (!bytes->empty()) std::fwrite(bytes->data(), 1, bytes->size(), file);
    std::fclose(file);
}

bool ICFileManager::isModificationInTime(std::int32_t seconds, const std::string& path) {
    auto modified = fileModifyDate(path);
    if (!modified) return false;
    double age = platform::now() - *modified;
    // A modification time in the future gives false. With seconds = 60, a file changed 30 s ago
    // gives true.
    return age >= 0 && age <= seconds;
}

bool ICFileManager::isModificationToday(const std::string& path) {
    auto modified = fileModifyDate(path);
    return modified && platform::Calendar().isSameDay(*modified, platform::now());
}

std::optional<double> ICFileManager::fileModifyDate(const std::string& path) {
    if (!FileManager::fileExists(path)) return std::nullopt;
    return FileManager::modificationDate(path);
}

void ICFileManager::deleteFileOrDir(const std::string& path) {
    if (FileManager::fileExists(path)) FileManager::removeItem(path);
}
