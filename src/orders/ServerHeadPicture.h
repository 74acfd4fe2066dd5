#pragma once
#include <optional>
#include <string>

#include "platform/ui/Image.h"

// The pictures of the "serverHead" image cache, as the finished-order screens load them: from the
// cache file when there is one, else downloaded on the calling thread and stored.
class ServerHeadPicture {
public:
    static constexpr const char* kCategory = "serverHead";
    // An empty picture for no address, or when nothing could be read or downloaded.
    static platform::Image load(const std::optional<std::string>& url);
};
