/*
 * Caches shaped pango layouts by face and text, keeping the most recently used first in a list.
 * The index maps each key, as a view of the key string held in its list node, to that node. A hit
 * splices the node to the front; a miss shapes a new layout, lets go of the oldest until both the
 * count limit and the byte limit have room, and pushes the new one to the front. The destructor
 * releases every layout still kept.
 */
#include "platform/render/ShapedRuns.h"

#include <cstring>

#include "platform/render/FontSystem.h"

namespace platform {
namespace {

// The face and the text in one key: the face's fields first, in a fixed width.
std::string keyOf(const ShapedRuns::Face& face, std::string_view text) {
    // The fixed-width face prefix keeps the same text in different faces from sharing a key.
    std::string key(sizeof face.size + sizeof face.weight + 1, '\0');
    std::memcpy(key.data(), &face.size, sizeof face.size);
    std::memcpy(key.data() + sizeof face.size, &face.weight, sizeof face.weight);
    key[sizeof face.size + sizeof face.weight] = face.italic ? 1 : 0;
    key += text;
    return key;
}

}  // namespace

ShapedRuns::~ShapedRuns() {
    for (auto& kept : kept_) g_object_unref(kept.layout);
}

PangoLayout* ShapedRuns::shape(const Face& face, const PangoFontDescription* description, std::string_view text) {
    std::string key = keyOf(face, text);
    if (auto found = index_.find(key); found != index_.end()) {
        // `splice` relinks the node without copying it, so the key string that the index views
        // stays where it was.
        kept_.splice(kept_.begin(), kept_, found->second);
        return found->second->layout;
    }
    PangoLayout* layout = pango_layout_new(FontSystem::shared().context());
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_layout_get_line_readonly(layout, 0);  // shapes it
    ++shapings_;
    while (!kept_.empty() && (kept_.size() >= kMaxKept || keptBytes_ + key.size() > kMaxKeptBytes)) letGoOldest();
    keptBytes_ += key.size();
    kept_.push_front({std::move(key), layout});
    // The index is filled after the key has moved into the node, so the view refers to the node's
    // string and not to the moved-from local.
    index_.emplace(kept_.front().key, kept_.begin());
    return layout;
}

void ShapedRuns::letGoOldest() {
    Kept& oldest = kept_.back();
    // The index entry is erased before `pop_back` frees the string that its key views.
    index_.erase(oldest.key);
    keptBytes_ -= oldest.key.size();
    g_object_unref(oldest.layout);
    kept_.pop_back();
}

}  // namespace platform
