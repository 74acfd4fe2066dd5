#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace platform {

// How big a text is when drawn (the phone's sizeWithFont / boundingRect). platform/render installs
// its pango measurer in hosts and in tests that need exact sizes; otherwise a simple estimate is
// used: CJK and other wide characters one em, Latin and digits 0.55 em, lines 1.2 em high, words
// wrapped at `maxWidth`. `lines` 0 means as many as needed.
class TextMeasure {
public:
    using Measurer = std::function<Size(const std::string& text, const Font& font, double maxWidth, int lines)>;

    static Size measure(const std::string& text, const Font& font, double maxWidth = 1e9, int lines = 0);
    // Installs a measurer for the current Process (none restores the estimate).
    static void setMeasurer(Measurer measurer);
    static Size estimate(const std::string& text, const Font& font, double maxWidth, int lines);
};

}  // namespace platform
