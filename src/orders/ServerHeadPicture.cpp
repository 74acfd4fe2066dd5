/*
 * Loads a picture address through the "serverHead" cache into an image, empty for no address or
 * bytes.
 */
#include "orders/ServerHeadPicture.h"

#include <vector>

#include "util/ImageCache.h"

platform::Image ServerHeadPicture::load(const std::optional<std::string>& url) {
    if (!url) return {};
    const auto bytes = ImageCache::loadSync(kCategory, *url);
    if (!bytes) return {};
    return platform::Image::withData(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
}
