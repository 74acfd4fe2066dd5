#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <mutex>

#include "platform/foundation/Log.h"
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

// A temporary file of writeAtomically for a file named `name`: "." stem "." six letters or digits
// ".tmp", as mkostemps makes them. The stem is the name, cut short where the temporary's name
// would not fit in NAME_MAX: pictures are named from their addresses, up to the bound.
constexpr std::size_t kUniqueLetters = 6;
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryExtra = 2 + kUniqueLetters + kTemporarySuffix.size();

// A temporary is a leftover once it has gone unwritten this long: a write takes moments, and the
// temporary of one under way in another process (two runs on one home) must stay for its rename.
constexpr std::time_t kLeftoverAge = 60 * 60;

std::string temporaryStem(const std::string& name) {
    if (name.size() + kTemporaryExtra <= NAME_MAX) return name;
    std::size_t cut = NAME_MAX - kTemporaryExtra;
    // At the start of a UTF-8 character, so that the name stays text.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

std::string temporaryTemplate(const std::string& name) {
    return "." + temporaryStem(name) + "." + std::string(kUniqueLetters, 'X') + std::string(kTemporarySuffix);
}

bool isTemporaryFor(const std::string& name, std::string_view entry) {
    const std::string head = "." + temporaryStem(name) + ".";
    if (entry.size() != head.size() + kUniqueLetters + kTemporarySuffix.size()) return false;
    if (!entry.starts_with(head) || !entry.ends_with(kTemporarySuffix)) return false;
    for (char c : entry.substr(head.size(), kUniqueLetters))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// What a write cut short (a crash, the power) left beside `path`, long enough ago.
void removeLeftovers(const fs::path& path) {
    const std::string name = path.filename().string();
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::time_t now = std::time(nullptr);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isTemporaryFor(name, it->path().filename().string())) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && now - st.st_mtim.tv_sec >= kLeftoverAge)
            ::unlink(it->path().c_str());
    }
}

bool failed(std::error_code& error, int code) {
    error.assign(code, std::generic_category());
    return false;
}

}  // namespace

bool FileManager::writeAtomically(const Path& path, std::string_view bytes, unsigned mode) {
    std::error_code error;
    if (writeAtomically(path, bytes, mode, error)) return true;
    Log::line("could not write " + path.string() + " (" + error.message() + "); it keeps what it held");
    return false;
}

bool FileManager::writeAtomically(const Path& path, std::string_view bytes, unsigned mode, std::error_code& error) {
    error.clear();
    if (path.filename().empty()) return failed(error, EINVAL);
    const Path folder = path.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, error);
        if (error) return false;
        if (!fs::is_directory(folder, error)) return error ? false : failed(error, ENOTDIR);
    }
    std::string temp = (folder / temporaryTemplate(path.filename().string())).string();
    // The process's writes take turns, so that removing what an earlier write left behind never
    // takes the temporary file of one still under way.
    static std::mutex writing;
    std::lock_guard lock(writing);
    int fd = ::mkostemps(temp.data(), static_cast<int>(kTemporarySuffix.size()), O_CLOEXEC);
    if (fd < 0) return failed(error, errno);
    // A full disk or a file-size limit may show at any of these steps (a network file system's
    // only at the close): each one's failure is the write's.
    int code = 0;
    if (::fchmod(fd, mode & 07777) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) code = errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(temp.c_str(), path.c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(temp.c_str());
        return failed(error, code);
    }
    syncFolder(folder);
    removeLeftovers(path);
    return true;
}

std::optional<std::string> FileManager::readFile(const Path& path) {
    std::error_code error;
    return readFile(path, error);
}

std::optional<std::string> FileManager::readFile(const Path& path, std::error_code& error, std::uint64_t maxBytes) {
    error.clear();
    // Not held up by a pipe or a device standing at the name: only a regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failed(error, errno);
        return std::nullopt;
    }
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        failed(error, errno);
    } else if (!S_ISREG(st.st_mode)) {
        failed(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        failed(error, EFBIG);
    } else {
        // One byte past the bound tells a file that grew since it was measured.
        const std::uint64_t wanted = maxBytes == UINT64_MAX ? maxBytes : maxBytes + 1;
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[64 * 1024];
        while (bytes.size() < wanted) {
            const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, wanted - bytes.size()));
            ssize_t n = ::read(fd, chunk, room);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                failed(error, errno);
                break;
            }
            if (n == 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        if (!error && bytes.size() > maxBytes) failed(error, EFBIG);
    }
    ::close(fd);
    if (error) return std::nullopt;
    return bytes;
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

FileManager::Path FileManager::asidePath(const Path& path, int earlier) {
    auto aside = path;
    aside += ".unreadable";
    if (earlier > 0) {
        aside += ".";
        aside += std::to_string(earlier);
    }
    return aside;
}

bool FileManager::moveAside(const Path& path, std::error_code& error) {
    error.clear();
    auto isFile = [](const Path& at) {
        std::error_code ec;
        return fs::is_regular_file(fs::symlink_status(at, ec));
    };
    // The places from the latest on that hold copies: those move one back, into the first free
    // place, or over the oldest when none is free.
    int taken = 0;
    while (taken < kKeptAside && isFile(asidePath(path, taken))) ++taken;
    for (int place = std::min(taken, kKeptAside - 1); place >= 1; --place) {
        fs::rename(asidePath(path, place - 1), asidePath(path, place), error);
        if (error) return false;
    }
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
