/*
 * Loads a category's picture for an address. A cache file that decodes to a picture comes first.
 * Otherwise the bytes go through ImageCache::fetch with the current HTTP client and the main loop,
 * and are then decoded. No address, or no bytes, gives an empty image.
 */
#include "orders/CachedPicture.h"

#include <vector>

#include "platform/foundation/Process.h"
#include "platform/net/HttpClient.h"
#include "util/ImageCache.h"

namespace {

// Copies the raw bytes into a byte vector for Image::withData; it is also handed to readPicture as
// the decoder.
platform::Image pictureOf(const std::string& bytes) {
    return platform::Image::withData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

platform::Image CachedPicture::load(std::string_view category, const std::optional<std::string>& url) {
    if (!url) return {};
    const auto path = ImageCache::pathForUrl(category, *url);
    if (auto picture = ImageCache::readPicture(path, pictureOf)) return *picture;
    const auto bytes = ImageCache::fetch(path, *url, platform::HttpClient::current(), platform::mainLoop());
    return bytes ? pictureOf(*bytes) : platform::Image();
}
