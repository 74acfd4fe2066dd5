#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

// File helpers over the current Process's sandbox folder. Every operation reports failure by its
// result (false / nullopt / empty) and never throws.
class FileManager {
public:
    using Path = std::filesystem::path;

    // The current Process's folders.
    static Path homeDirectory();
    static Path documentsDirectory();
    static Path libraryDirectory();
    static Path cachesDirectory();      // Library/Caches
    static Path temporaryDirectory();   // tmp

    static bool fileExists(const Path& path);
    static bool isDirectory(const Path& path);
    // Creates `path` and its missing parents; true when it exists as a folder afterwards.
    static bool createDirectory(const Path& path);

    // Writes `bytes` to a temporary file of its own beside `path` (a new name, created exclusively,
    // so that nothing left or planted at a name can redirect or block the write), fsyncs it, gives
    // it `mode`, and renames it over `path` (then fsyncs the folder). A crash at any point leaves
    // either the old file or the new one, whole; a failure leaves the old one and no temporary
    // file, and says why in `error`. Missing parent folders are created. Temporary files that an
    // earlier write of `path` left behind when it was cut short, an hour or more ago, are removed
    // after a write that lands (a newer one may be another process's write under way). The
    // temporary's name fits wherever `path`'s does, however long that is.
    static bool writeAtomically(const Path& path, std::string_view bytes, unsigned mode, std::error_code& error);
    // The same for callers that say nothing of a failure themselves: it is logged here, with why.
    static bool writeAtomically(const Path& path, std::string_view bytes, unsigned mode = 0644);
    static std::optional<std::string> readFile(const Path& path);
    // The same, saying why in `error` when it fails: no_such_file_or_directory when nothing is
    // there, file_too_large when it holds more than `maxBytes` (nothing past that is read), else
    // what stopped it (no descriptor left, no permission, not a regular file, an I/O error).
    static std::optional<std::string> readFile(const Path& path, std::error_code& error,
                                               std::uint64_t maxBytes = UINT64_MAX);

    // Names (not paths) in `folder`, sorted; empty when it is missing or not a folder.
    static std::vector<std::string> contentsOfDirectory(const Path& folder);
    // Removes a file or a folder with everything in it; true when nothing is left at `path`.
    static bool removeItem(const Path& path);
    // How many unreadable copies of one file moveAside keeps: the latest and those before it.
    static constexpr int kKeptAside = 3;
    // Where moveAside puts a file: beside it, ".unreadable" added to its name; `earlier` copies
    // before that one get ".unreadable.1", ".unreadable.2" and so on.
    static Path asidePath(const Path& path, int earlier = 0);
    // Moves a file that cannot be read to asidePath, so that what it held stays for people while a
    // fresh one takes its place. The copies set aside before move one place back first (the
    // oldest of kKeptAside goes); only files move, so anything else in one of those places stops
    // the move rather than being replaced. False, with `error` set, when it cannot move.
    static bool moveAside(const Path& path, std::error_code& error);

    static std::optional<std::uint64_t> fileSize(const Path& path);
    // Bytes of every regular file below `folder` (or the file's own size).
    static std::uint64_t totalSize(const Path& path);
    // Seconds since 1970.
    static std::optional<double> modificationDate(const Path& path);

    // A file name taken from outside input (URLs, server texts): refused when empty, "." or "..",
    // or when it holds a path separator or a NUL.
    static bool isSafeFileName(std::string_view name);
    // `folder` / `name` when the name is safe; nullopt otherwise. The result always stays in `folder`.
    static std::optional<Path> childPath(const Path& folder, std::string_view name);
};

}  // namespace platform
