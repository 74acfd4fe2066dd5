/*
 * Keeps, per thread, a most-recently-used list of shaped text layouts keyed by the text they
 * shape, any attributes, the style and the width. Both layout overloads go through find. It tests
 * a hash first, then the width, the text, the style and the attributed runs. On a hit it moves the
 * entry to the front; on a miss it shapes through the make callback, pushes the result to the
 * front and drops the oldest entry past kCapacity. Plain strings are keyed by their shownText
 * prefix, so long texts that differ only past what their lines can show share one layout.
 */
#include "platform/render/TextLayoutCache.h"

#include <functional>

namespace platform {

TextLayoutCache& TextLayoutCache::current() {
    // Layouts hold pango objects of this thread's font map.
    thread_local TextLayoutCache cache;
    return cache;
}

template <class Make>
std::shared_ptr<const TextLayout> TextLayoutCache::find(std::string_view shown, const AttributedString* attributed,
                                                        const TextStyle& style, double maxWidth, Make&& make) {
    // Texts over kMaxTextBytes are shaped fresh each call and never stored, so no entry holds or
    // compares a string that long.
    if (shown.size() > kMaxTextBytes) return make();
    // The hash is taken once per lookup and lets most entries be skipped before the full string
    // and style comparison.
    const std::size_t hash = std::hash<std::string_view>{}(shown);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // Width is compared exactly, so layouts at 100 and 100.5 points are separate entries.
        if (it->hash != hash || it->width != maxWidth || it->text != shown || !(it->style == style)) continue;
        // A plain lookup matches only an entry without attributes, and an attributed one only an
        // entry whose runs compare equal, so the same characters plain and attributed never share
        // a layout.
        if (attributed ? !(it->attributed && *it->attributed == *attributed) : it->attributed.has_value()) continue;
        // Moving the hit to the front keeps the deque in recency order, so pop_back always removes
        // the least recently used entry.
        if (it != entries_.begin()) {
            Entry hit = std::move(*it);
            entries_.erase(it);
            entries_.push_front(std::move(hit));
        }
        return entries_.front().layout;
    }
    std::shared_ptr<const TextLayout> made = make();
    entries_.push_front({hash, std::string(shown), attributed ? std::optional<AttributedString>(*attributed) : std::nullopt,
                         style, maxWidth, made});
    // A miss that makes 257 entries drops the 257th, the one unused longest.
    if (entries_.size() > kCapacity) entries_.pop_back();
    return made;
}

std::shared_ptr<const TextLayout> TextLayoutCache::layout(const std::string& text, const TextStyle& style,
                                                          double maxWidth) {
    const std::string_view shown = TextLayout::shownText(text, style, maxWidth);
    // The layout is built from the shown prefix, not the whole text, so the cached object matches
    // its key.
    return find(shown, nullptr, style, maxWidth,
                [&] { return std::make_shared<const TextLayout>(std::string(shown), style, maxWidth); });
}

std::shared_ptr<const TextLayout> TextLayoutCache::layout(const AttributedString& text, const TextStyle& style,
                                                          double maxWidth) {
    // An attributed text is told apart by its runs too; its whole text is compared, so only
    // short ones are kept.
    return find(text.string(), &text, style, maxWidth,
                [&] { return std::make_shared<const TextLayout>(text, style, maxWidth); });
}

}  // namespace platform
