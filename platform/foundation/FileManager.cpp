#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/foundation/Process.h"

namespace platform {

namespace fs = std::filesystem;

FileManager::Path FileManager::homeDirectory() { return Process::current().homeDirectory(); }
FileManager::Path FileManager::documentsDirectory() { return Process::current().documentsDirectory(); }
FileManager::Path FileManager::libraryDirectory() { return Process::current().libraryDirectory(); }
FileManager::Path FileManager::cachesDirectory() { return libraryDirectory() / "Caches"; }
FileManager::Path FileManager::temporaryDirectory() { return homeDirectory() / "tmp"; }

bool FileManager::fileExists(const Path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileManager::isDirectory(const Path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileManager::createDirectory(const Path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

FileManager::Path FileManager::temporaryPathFor(const Path& path) {
    return path.parent_path() / ("." + path.filename().string() + ".tmp");
}

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool FileManager::writeAtomically(const Path& path, std::string_view bytes, unsigned mode) {
    if (path.filename().empty()) return false;
    if (!path.parent_path().empty() && !createDirectory(path.parent_path())) return false;
    Path temp = temporaryPathFor(path);
    // One temporary name per file keeps a crash from leaving litter behind; the lock keeps two
    // threads writing the same file from sharing it.
    static std::mutex writing;
    std::lock_guard lock(writing);
    // A stale temporary file from an interrupted write is replaced; O_NOFOLLOW keeps a planted
    // link from redirecting the write.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode & 07777);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode & 07777) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(path.parent_path());
    return true;
}

std::optional<std::string> FileManager::readFile(const Path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

std::vector<std::string> FileManager::contentsOfDirectory(const Path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool FileManager::removeItem(const Path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    return !fs::exists(fs::symlink_status(path, ec));
}

FileManager::Path FileManager::asidePath(const Path& path) {
    auto aside = path;
    aside += ".unreadable";
    return aside;
}

bool FileManager::moveAside(const Path& path, std::error_code& error) {
    fs::rename(path, asidePath(path), error);
    return !error;
}

std::optional<std::uint64_t> FileManager::fileSize(const Path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

std::uint64_t FileManager::totalSize(const Path& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return fileSize(path).value_or(0);
    std::uint64_t total = 0;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->is_regular_file(fileEc)) {
            auto size = it->file_size(fileEc);
            if (!fileEc) total += size;
        }
    }
    return total;
}

std::optional<double> FileManager::modificationDate(const Path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

bool FileManager::isSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<FileManager::Path> FileManager::childPath(const Path& folder, std::string_view name) {
    if (!isSafeFileName(name)) return std::nullopt;
    return folder / Path(std::string(name));
}

}  // namespace platform
