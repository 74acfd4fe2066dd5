#pragma once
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
    // XML property-list text of `value`; nullopt when `value` holds a null anywhere.
    static std::optional<std::string> toXml(const Json& value);
    // Parses XML (or binary) property-list bytes; nullopt when malformed or truncated.
    static std::optional<Json> fromData(std::string_view bytes);

    // Reads a property-list file; nullopt when missing, unreadable or malformed.
    static std::optional<Json> readFile(const std::filesystem::path& path);
    // Writes `value` as an XML property list atomically (FileManager::writeAtomically).
    static bool writeFile(const std::filesystem::path& path, const Json& value, unsigned mode = 0644);

    // True when `value` can be stored as a property list (no null anywhere).
    static bool isPropertyList(const Json& value);
};

}  // namespace platform
