#include "orders/CachedPicture.h"

#include <vector>

#include "util/ImageCache.h"

platform::Image CachedPicture::load(std::string_view category, const std::optional<std::string>& url) {
    if (!url) return {};
    const auto bytes = ImageCache::loadSync(category, *url);
    if (!bytes) return {};
    return platform::Image::withData(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
}
