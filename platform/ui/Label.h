/*
 * Declares the read-only text view and the alignment and line-break enums it uses. The label holds
 * plain text and an optional attributed text, which the setters in Label.cpp keep in step. Font,
 * line count and preferred width feed its measuring, and the attributed colours feed colorAtIndex.
 * The other properties are only stored here for whatever draws the label.
 */
#pragma once
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

namespace platform {

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

// A read-only text (the phone's UILabel). Takes no touches unless told to. Setting the text drops
// the attributed text; setting the attributed text sets the text to its characters.
class Label : public View {
public:
    Label();
    explicit Label(Rect frame);
    std::string className() const override { return "UILabel"; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> c) { highlightedTextColor_ = c; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    int numberOfLines() const { return lines_; }
    // Only 1 counts as single-line when measuring; any other count is passed to TextMeasure with
    // the width asked for.
    void setNumberOfLines(int n) { lines_ = n; }
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode m) { lineBreak_ = m; }
    bool adjustsFontSizeToFitWidth() const { return adjusts_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjusts_ = a; }
    double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
    // Used by intrinsicContentSize in place of the frame's width, but only when it is above zero.
    void setPreferredMaxLayoutWidth(double w) { preferredMaxWidth_ = w; }
    std::optional<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> c) { shadowColor_ = c; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }

    // The colour a character is drawn in: its attributed colour, else the label's.
    Color colorAtIndex(std::size_t utf16Index) const;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;

private:
    std::string text_;
    // colorAtIndex reads foreground colours from here; while it is empty, every character takes
    // textColor_.
    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    TextAlignment alignment_ = TextAlignment::Natural;
    // 1 by default, so a new label measures on a single unbounded line.
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncatingTail;
    bool adjusts_ = false;
    // 0 means not set, and the frame's width is used instead.
    double preferredMaxWidth_ = 0;
    std::optional<Color> shadowColor_;
    // By default the shadow sits one point off, with a height of -1.
    Size shadowOffset_{0, -1};
};

}  // namespace platform
