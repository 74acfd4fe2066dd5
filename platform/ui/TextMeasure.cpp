/*
 * Measures text through a measurer installed for the current Process when there is one, else
 * through a character-width estimate. The estimate counts UTF-16 units, takes a surrogate pair as
 * one full-width character and breaks lines at newlines or at maxWidth.
 */
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"

namespace platform {
namespace {

// Kept as a per-Process single, so each process can have its own measurer.
struct MeasurerHolder {
    TextMeasure::Measurer measurer;
};

// A space is 0.28 em, any other ASCII character 0.55 em, and everything else 1 em.
double advance(char32_t c, double size) {
    if (c < 0x80) return c == ' ' ? 0.28 * size : 0.55 * size;
    return size;
}

}  // namespace

void TextMeasure::setMeasurer(Measurer measurer) {
    Process::current().single<MeasurerHolder>()->measurer = std::move(measurer);
}

Size TextMeasure::measure(const std::string& text, const Font& font, double maxWidth, int lines) {
    // Without a Process, or with none installed, the estimate is used.
    if (Process::exists()) {
        if (auto holder = Process::current().get<MeasurerHolder>(); holder && holder->measurer)
            return holder->measurer(text, font, maxWidth, lines);
    }
    return estimate(text, font, maxWidth, lines);
}

Size TextMeasure::estimate(const std::string& text, const Font& font, double maxWidth, int lines) {
    std::u16string units = toUtf16(text);
    double size = font.pointSize;
    double widest = 0, x = 0;
    int count = 1;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) ++i;  // a pair is one wide character
        if (c == '\n') {
            widest = std::max(widest, x);
            x = 0;
            ++count;
            continue;
        }
        double w = advance(c, size);
        // Breaks before a character that would pass maxWidth. A character wider than maxWidth
        // still goes on its line alone.
        if (x > 0 && x + w > maxWidth) {
            widest = std::max(widest, x);
            x = 0;
            ++count;
        }
        x += w;
    }
    widest = std::max(widest, x);
    if (lines > 0) count = std::min(count, lines);
    // Empty text measures 0 by 0, even though one line was counted.
    if (text.empty()) return {0, 0};
    // "ab" at size 10 is 5.5 + 5.5 = 11 wide and one line height high. Both values are rounded up.
    return {std::ceil(std::min(widest, maxWidth)), std::ceil(count * font.lineHeight())};
}

}  // namespace platform
