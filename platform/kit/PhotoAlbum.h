#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The phone's saved-photos album, as a folder of the Process's home (Media/DCIM). Pictures are
// named by the album (IMG_0001.jpg, IMG_0002.png ...), never after anything that came from outside.
class PhotoAlbum {
public:
    static std::filesystem::path folder();
    // Stores a PNG or JPEG picture; none for other bytes or when it cannot be written.
    static std::optional<std::filesystem::path> save(std::string_view bytes);
};

}  // namespace platform
