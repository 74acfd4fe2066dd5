#pragma once
// What may stand at a cached picture's name instead of a picture: a named pipe (whose plain open
// waits for a writer for ever), a link to /dev/zero (endless bytes), a sparse file of 3 GB (no disk
// used, but a plain read takes it whole), a folder, and bytes that are no picture.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

enum class HostileFile { NamedPipe, LinkToDevZero, HugeSparseFile, Folder, NotAPicture };

inline std::vector<HostileFile> allHostileFiles() {
    return {HostileFile::NamedPipe, HostileFile::LinkToDevZero, HostileFile::HugeSparseFile, HostileFile::Folder,
            HostileFile::NotAPicture};
}

inline const char* nameOf(HostileFile kind) {
    switch (kind) {
        case HostileFile::NamedPipe: return "a named pipe";
        case HostileFile::LinkToDevZero: return "a link to /dev/zero";
        case HostileFile::HugeSparseFile: return "a sparse file of 3 GB";
        case HostileFile::Folder: return "a folder";
        case HostileFile::NotAPicture: return "bytes that are no picture";
    }
    return "?";
}

// Puts `kind` at `path`, making its folder; false when it could not.
inline bool plantHostileFile(HostileFile kind, const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    switch (kind) {
        case HostileFile::NamedPipe: return ::mkfifo(path.c_str(), 0644) == 0;
        case HostileFile::LinkToDevZero: std::filesystem::create_symlink("/dev/zero", path, ec); return !ec;
        case HostileFile::HugeSparseFile: {
            std::ofstream(path, std::ios::binary).put('\x89');
            std::filesystem::resize_file(path, 3ull << 30, ec);
            return !ec;
        }
        case HostileFile::Folder: std::filesystem::create_directories(path / "inside", ec); return !ec;
        case HostileFile::NotAPicture: {
            std::ofstream out(path, std::ios::binary);
            out << "<html><body>502 Bad Gateway</body></html>";
            return bool(out);
        }
    }
    return false;
}

}  // namespace testing_support
