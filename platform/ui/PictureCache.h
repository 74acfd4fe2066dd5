#pragma once
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/ui/Image.h"

namespace platform {

// Pictures decoded at the size they are shown, kept to be shown again without decoding: one cache
// per Process, bounded in bytes of pixels, the least recently used going first when a new one would
// not fit. What a view still shows stays alive with the view all the same. Main thread.
class PictureCache {
public:
    static constexpr std::size_t kDefaultMaxBytes = 32 * 1024 * 1024;

    explicit PictureCache(std::size_t maxBytes = kDefaultMaxBytes);
    static std::shared_ptr<PictureCache> shared();

    // The picture under `key`, which becomes the most recently used.
    std::optional<Image> find(const std::string& key);
    // Kept under `key` (in place of what it held), the least recently used going until the rest
    // fit; an empty picture, or one larger than the whole bound, is not kept.
    void insert(const std::string& key, const Image& image);
    void removeAll();

    std::size_t byteCount() const { return bytes_; }
    std::size_t count() const { return index_.size(); }
    std::size_t maxBytes() const { return maxBytes_; }

private:
    struct Entry {
        std::string key;
        Image image;
        std::size_t bytes = 0;
    };
    void erase(std::list<Entry>::iterator it);

    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_;  // the most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace platform
