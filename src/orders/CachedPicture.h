#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Image.h"

// The pictures that the order screens keep in the image cache by category: from the cache file
// when there is one that holds a picture, else downloaded on the calling thread and stored (a file
// that cannot be read or holds no picture is set aside first).
class CachedPicture {
public:
    // The finished-order screens' pictures.
    static constexpr const char* kServerHead = "serverHead";
    // The order hall's row pictures.
    static constexpr const char* kOrderHallHead = "orderHallHead";
    // An empty picture for no address, or when nothing could be read or downloaded.
    static platform::Image load(std::string_view category, const std::optional<std::string>& url);
};
