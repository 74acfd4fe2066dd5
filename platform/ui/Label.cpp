/*
 * Implements the label's setters, which keep plain and attributed text in step and ask for a
 * redraw, and its per-character colour lookup and text measuring through TextMeasure.
 */
#include "platform/ui/Label.h"

#include "platform/ui/TextMeasure.h"

namespace platform {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributed_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributed_ = std::move(text);
    text_ = attributed_ ? attributed_->string() : std::string();
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

Color Label::colorAtIndex(std::size_t i) const {
    if (attributed_) {
        if (auto c = attributed_->attributesAtIndex(i).foregroundColor) return *c;
    }
    return textColor_;
}

Size Label::sizeThatFits(Size size) const {
    // A one-line label is measured on an unbounded line (width 1e9), and so is any label asked
    // with zero or negative width; with 2 lines and width 200 it wraps at 200.
    double maxWidth = lines_ == 1 ? 1e9 : (size.width > 0 ? size.width : 1e9);
    return TextMeasure::measure(text_, font_, maxWidth, lines_);
}

Size Label::intrinsicContentSize() const {
    return sizeThatFits({preferredMaxWidth_ > 0 ? preferredMaxWidth_ : frame().width(), 0});
}

}  // namespace platform
