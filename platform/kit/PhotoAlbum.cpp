/*
 * Saves picture bytes into the album folder under the first free IMG_ number, choosing the
 * extension from the bytes' first few values.
 */
#include "platform/kit/PhotoAlbum.h"

#include <cstdio>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"

namespace platform {

std::filesystem::path PhotoAlbum::folder() { return Process::current().homeDirectory() / "Media" / "DCIM"; }

std::optional<std::filesystem::path> PhotoAlbum::save(std::string_view bytes) {
    const char* extension = nullptr;
    // Bytes recognised as neither PNG nor JPEG yield no file and no folder.
    if (bytes.size() > 8 && bytes.substr(1, 3) == "PNG") extension = "png";
    else if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8)
        extension = "jpg";
    if (!extension || !FileManager::createDirectory(folder())) return std::nullopt;
    for (int number = 1; number < 100000; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.", number);
        std::filesystem::path path = folder() / (std::string(name) + extension);
        std::error_code ec;
        // A number counts as taken if it exists with either extension, so both kinds share one
        // sequence: after IMG_0001.png the next JPEG is IMG_0002.jpg.
        if (std::filesystem::exists(folder() / (std::string(name) + "png"), ec) ||
            std::filesystem::exists(folder() / (std::string(name) + "jpg"), ec))
            continue;
        if (!FileManager::writeAtomically(path, bytes)) return std::nullopt;
        return path;
    }
    // Every number up to 99999 is taken.
    return std::nullopt;
}

}  // namespace platform
