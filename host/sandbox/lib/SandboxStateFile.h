#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "host/sandbox/lib/SandboxData.h"

namespace sandbox {

// The file that keeps the platform's state between runs: the world's parts (SandboxWorld::
// saveState) and the port the server last listened on, as one JSON object, written atomically and
// private to the user, since it holds session digests and password hashes.
class SandboxStateFile {
public:
    static constexpr int kFormat = 1;
    // The largest file read back: the demo data take 20 KB and an order about 1 KB more, and a
    // parse of 8 MB holds at most about 250 MB whatever the file says.
    static constexpr std::uintmax_t kMaxBytes = 8u * 1024 * 1024;

    explicit SandboxStateFile(std::filesystem::path path) : path_(std::move(path)) {}

    struct Kept {
        Json parts;
        std::optional<int> port;
    };
    // What the file keeps; none when there is no file. Throws SandboxStateError when it cannot
    // be read (not JSON, truncated, bytes after the JSON, another format, past kMaxBytes).
    std::optional<Kept> read() const;
    // Writes unless the same text was written last; false, with `failure` saying why, when the
    // file could not be written or the state has grown past what a start reads back.
    bool write(const Json& parts, int port, std::string& failure);
    // Moves an unreadable file out of the way, to PATH.unreadable (replacing an older one), so
    // that the next write does not destroy it; the path it went to, or empty when it could not.
    std::filesystem::path setAside() const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::mutex writing_;
    std::string written_;
};

}  // namespace sandbox
