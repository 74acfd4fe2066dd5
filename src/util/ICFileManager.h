#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// File helpers on text paths. Only checkAndcreateFolderForFilePath (before a cached picture is
// written) is used by the screens; the rest belongs to the same toolbox.
class ICFileManager {
public:
    // Makes sure the folder of `path` exists (a path ending in "/" is itself the folder). False for
    // a missing or empty path and for one without a usable parent; true otherwise, also when the
    // folder could not be made (the write that follows then fails on its own).
    static bool checkAndcreateFolderForFilePath(const std::optional<std::string>& path);
    // The folder part of `path` with a trailing "/" ("/var/a/b.jpg" -> "/var/a/"); none when the
    // only "/" is the first character or the one before the last; the path itself when it has none.
    static std::optional<std::string> getParentFolder(std::string_view path);

    // The last component of a path or URL, trailing slashes ignored ("http://h/a/b.jpg" -> "b.jpg").
    static std::string_view lastPathComponent(std::string_view text);

    // Writes (or appends) all bytes, creating the folder part first; failures are not reported.
    static void writeFileByC(const std::optional<std::string>& path, const std::optional<std::string>& bytes,
                             bool isAppend);
    // The file exists and was modified at most `seconds` ago, not in the future.
    static bool isModificationInTime(std::int32_t seconds, const std::string& path);
    // The file exists and was modified on today's calendar date.
    static bool isModificationToday(const std::string& path);
    static std::optional<double> fileModifyDate(const std::string& path);
    // Removes a file or a folder with everything in it; failures are not reported.
    static void deleteFileOrDir(const std::string& path);
};
