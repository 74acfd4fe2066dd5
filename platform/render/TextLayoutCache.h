#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/TextLayout.h"

namespace platform {

// The text layouts drawn and measured lately, by the text they shape, their look and their width:
// a frame that draws what the last one drew shapes nothing again. One per thread; it keeps
// kCapacity layouts and no text longer than kMaxTextBytes (those are shaped each time).
class TextLayoutCache {
public:
    static constexpr std::size_t kCapacity = 256;
    static constexpr std::size_t kMaxTextBytes = 16 * 1024;

    static TextLayoutCache& current();

    std::shared_ptr<const TextLayout> layout(const std::string& text, const TextStyle& style, double maxWidth);
    std::shared_ptr<const TextLayout> layout(const AttributedString& text, const TextStyle& style, double maxWidth);

    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::size_t hash;
        std::string text;  // the shown text
        std::optional<AttributedString> attributed;
        TextStyle style;
        double width;
        std::shared_ptr<const TextLayout> layout;
    };
    template <class Make>
    std::shared_ptr<const TextLayout> find(std::string_view shown, const AttributedString* attributed,
                                           const TextStyle& style, double maxWidth, Make&& make);

    std::deque<Entry> entries_;  // most recently used first
};

}  // namespace platform
