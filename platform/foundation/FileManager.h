#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

    // Writes `bytes` to a temporary file beside `path`, fsyncs it, gives it `mode`, and renames it
    // over `path` (then fsyncs the folder). A crash at any point leaves either the old file or the
    // new one, whole. Missing parent folders are created.
    static bool writeAtomically(const Path& path, std::string_view bytes, unsigned mode = 0644);
    // The temporary file writeAtomically uses for `path` (a stale one is simply replaced).
    static Path temporaryPathFor(const Path& path);
    static std::optional<std::string> readFile(const Path& path);

    // Names (not paths) in `folder`, sorted; empty when it is missing or not a folder.
    static std::vector<std::string> contentsOfDirectory(const Path& folder);
    // Removes a file or a folder with everything in it; true when nothing is left at `path`.
    static bool removeItem(const Path& path);
    // Where moveAside puts a file: beside it, ".unreadable" added to its name.
    static Path asidePath(const Path& path);
    // Moves a file that cannot be read to asidePath (over an earlier one there), so that what it held
    // stays for people while a fresh one takes its place; false, with `error` set, when it cannot.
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
