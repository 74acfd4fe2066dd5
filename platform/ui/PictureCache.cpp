/*
 * A least-recently-used cache: a list ordered most recent first, a hash map from key to list
 * position, and a running byte total. find moves a hit to the front by splicing, which keeps the
 * map's iterators valid. insert evicts from the back until the new picture fits.
 */
#include "platform/ui/PictureCache.h"

#include "platform/foundation/Process.h"

namespace platform {

PictureCache::PictureCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

std::shared_ptr<PictureCache> PictureCache::shared() { return Process::current().single<PictureCache>(); }

std::optional<Image> PictureCache::find(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return std::nullopt;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->image;
}

void PictureCache::insert(const std::string& key, const Image& image) {
    // The old entry goes first, so replacing a key with a picture that is not kept leaves the key
    // absent.
    if (auto found = index_.find(key); found != index_.end()) erase(found->second);
    const std::size_t bytes = image.isEmpty() ? 0 : image.bitmap()->byteCount();
    if (bytes == 0 || bytes > maxBytes_) return;
    while (bytes_ + bytes > maxBytes_) erase(std::prev(entries_.end()));
    entries_.push_front({key, image, bytes});
    index_[key] = entries_.begin();
    bytes_ += bytes;
}

void PictureCache::removeAll() {
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

void PictureCache::erase(std::list<Entry>::iterator it) {
    bytes_ -= it->bytes;
    index_.erase(it->key);
    entries_.erase(it);
}

}  // namespace platform
