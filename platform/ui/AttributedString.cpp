/*
 * Keeps text as UTF-8 with a cached UTF-16 length, and stores every attribute application as its
 * own run in the order added rather than splitting runs on each change. Attribute lookup merges
 * all runs that cover an index, so later runs win key by key. runs() cuts the text at every stored
 * run edge and joins neighbouring pieces whose merged attributes are equal. Edits shift or stretch
 * the stored runs so they stay in UTF-16 units against the new text, and clamp keeps new ranges
 * inside the text.
 */
#include "platform/ui/AttributedString.h"

#include <algorithm>
#include <set>

namespace platform {

// Only keys that are set in over replace ours; an unset key in over leaves ours as it is, so a
// merge never clears a key.
void TextAttributes::merge(const TextAttributes& over) {
    if (over.foregroundColor) foregroundColor = over.foregroundColor;
    if (over.backgroundColor) backgroundColor = over.backgroundColor;
    if (over.font) font = over.font;
    if (over.kern) kern = over.kern;
    if (over.underlineStyle) underlineStyle = over.underlineStyle;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)), length_(utf16Length(text_)) {
    // An all-unset attribute set or empty text stores no run, so applied_ holds only runs that
    // carry something.
    if (attributes != TextAttributes{} && length_ > 0) applied_.push_back({{0, length_}, attributes});
}

TextRange AttributedString::clamp(TextRange r) const {
    // A range that is not found, or that starts at or past the end, becomes an empty range at the
    // end; otherwise its length is cut to end at length_. With length 5, {3, 10} becomes {3, 2}.
    if (!r.found() || r.location >= length_) return {length_, 0};
    return {r.location, std::min(r.length, length_ - r.location)};
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
    range = clamp(range);
    // A range that is empty after clamping is not stored, so applied_ never holds zero-length
    // runs.
    if (range.length == 0) return;
    applied_.push_back({range, attributes});
}

void AttributedString::addForegroundColor(const Color& color, TextRange range) {
    TextAttributes a;
    a.foregroundColor = color;
    addAttributes(a, range);
}

void AttributedString::addFont(const Font& font, TextRange range) {
    TextAttributes a;
    a.font = font;
    addAttributes(a, range);
}

void AttributedString::append(const AttributedString& other) {
    // The other string's runs are shifted by our old UTF-16 length: "ab" + "cd" turns its run
    // {0,1} into {2,1}.
    std::size_t offset = length_;
    text_ += other.text_;
    length_ += other.length_;
    for (const auto& run : other.applied_)
        applied_.push_back({{run.range.location + offset, run.range.length}, run.attributes});
}

void AttributedString::replaceCharactersInRange(TextRange range, const std::string& text) {
    range = clamp(range);
    // The edit is done in UTF-16 units because ranges count UTF-16 units, not UTF-8 bytes.
    std::u16string units = toUtf16(text_);
    std::u16string inserted = toUtf16(text);
    units.replace(range.location, range.length, inserted);
    text_ = toUtf8(units);
    std::size_t newLength = utf16Length(text_);
    // Signed change in length; it is negative when the new text is shorter.
    std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(newLength) - static_cast<std::ptrdiff_t>(length_);
    length_ = newLength;
    std::size_t end = range.location + range.length;
    std::vector<Run> kept;
    for (auto run : applied_) {
        std::size_t rs = run.range.location, re = rs + run.range.length;
        // Runs that end at or before the replaced range stay as they are; runs that start at or
        // after its end shift by delta.
        if (re <= range.location) {
        } else if (rs >= end) {
            rs = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(rs) + delta);
            re = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(re) + delta);
        } else {
            // A run that covered the replaced part stretches over the new text, as the phone does.
            rs = std::min(rs, range.location);
            // The end moves by delta but never before the start. For "abcdef" with a run {1,4},
            // replacing {2,2} with "X" gives delta -1 and the run {1,3} over "bXe".
            re = static_cast<std::size_t>(std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(re) + delta,
                                                                  static_cast<std::ptrdiff_t>(rs)));
        }
        run.range = {rs, re - rs};
        // A run that lay wholly inside a range replaced by empty text shrinks to zero length and
        // is dropped.
        if (run.range.length > 0) kept.push_back(run);
    }
    applied_ = std::move(kept);
}

TextAttributes AttributedString::attributesAtIndex(std::size_t i) const {
    TextAttributes out;
    // Runs are merged in the order added, so at the same index a later run's keys win.
    for (const auto& run : applied_)
        if (i >= run.range.location && i < run.range.location + run.range.length) out.merge(run.attributes);
    return out;
}

std::vector<AttributedString::Run> AttributedString::runs() const {
    // Cut points are 0, the end and every run's edges; the set keeps them sorted and unique, and
    // between two neighbouring cuts the attributes cannot change. Empty text leaves the single cut
    // 0 and so gives no runs.
    std::set<std::size_t> cuts{0, length_};
    for (const auto& run : applied_) {
        cuts.insert(run.range.location);
        cuts.insert(run.range.location + run.range.length);
    }
    std::vector<Run> out;
    auto it = cuts.begin();
    std::size_t start = *it;
    for (++it; it != cuts.end(); ++it) {
        TextAttributes attrs = attributesAtIndex(start);
        // Neighbours with equal attributes are joined: red over {0,2} and red over {2,3}, added
        // separately, give one run {0,5}.
        if (!out.empty() && out.back().attributes == attrs) {
            out.back().range.length += *it - start;
        } else {
            out.push_back({{start, *it - start}, attrs});
        }
        start = *it;
    }
    return out;
}

}  // namespace platform
