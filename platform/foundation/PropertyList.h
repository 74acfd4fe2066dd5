#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// Property lists as JSON values: dictionary <-> object, array <-> array, string <-> text,
// integer <-> integer, real <-> real, boolean <-> boolean, data <-> JSON binary, date -> real
// (seconds since 1970). A JSON null has no property-list form.
class PropertyList {
public:
    // Containers nested deeper than this read as corrupt: libplist builds and frees its trees by
    // recursion, and no file of ours nests beyond a few levels.
    static constexpr int kMaxNesting = 512;

    // XML property-list text of `value`; nullopt when it is not a property list (isPropertyList).
    static std::optional<std::string> toXml(const Json& value);
    // Parses XML (or binary) property-list bytes; nullopt when malformed, truncated or nested past
    // kMaxNesting.
    static std::optional<Json> fromData(std::string_view bytes);

    // What reading a property-list file found.
    struct Contents {
        std::optional<Json> value;  // none when the file is missing or cannot be read
        std::string problem;        // why a file that is there cannot be read, for the log
        // The file is there but could not be opened or read (no descriptor left, no permission,
        // an I/O error, not a regular file): what it holds is not known, and may read well later.
        // Without this, a problem means it was read and is no property list, or is past the bound.
        bool notRead = false;
    };
    // Reads a property-list file of at most `maxBytes`; nothing past that is read.
    static Contents read(const std::filesystem::path& path, std::uint64_t maxBytes);
    // Reads a property-list file; nullopt when missing, unreadable or malformed.
    static std::optional<Json> readFile(const std::filesystem::path& path);
    // Writes `value` as an XML property list atomically (FileManager::writeAtomically).
    static bool writeFile(const std::filesystem::path& path, const Json& value, unsigned mode = 0644);

    // True when `value` can be stored as a property list and read back: no null anywhere, and
    // nested at most kMaxNesting levels, counted from the root of its file, where `level` says it
    // sits (0: it is the root; 1: a value of the root dictionary).
    static bool isPropertyList(const Json& value, int level = 0);
};

}  // namespace platform
