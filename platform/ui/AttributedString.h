#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace platform {

// The attributes a run of text may carry (the keys the app sets); unset ones fall back to the
// label's own font and colour.
struct TextAttributes {
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<Font> font;
    std::optional<double> kern;
    std::optional<int> underlineStyle;

    // Later attributes win over earlier ones, key by key.
    void merge(const TextAttributes& over);
    bool operator==(const TextAttributes&) const = default;
};

// Text with attributes over ranges in UTF-16 units (the phone's NSMutableAttributedString).
class AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const { return length_; }

    // Adds attributes over a range. A range beyond the end is cut to the text (the phone raises;
    // a cut range keeps the app running with the visible part coloured).
    void addAttributes(const TextAttributes& attributes, TextRange range);
    void addForegroundColor(const Color& color, TextRange range);
    void addFont(const Font& font, TextRange range);
    void append(const AttributedString& other);
    void replaceCharactersInRange(TextRange range, const std::string& text);

    TextAttributes attributesAtIndex(std::size_t utf16Index) const;
    // Maximal runs of equal attributes, in order, covering the whole text.
    std::vector<Run> runs() const;
    bool operator==(const AttributedString& o) const { return text_ == o.text_ && runs() == o.runs(); }

private:
    TextRange clamp(TextRange r) const;
    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> applied_;  // in the order added
};

}  // namespace platform
