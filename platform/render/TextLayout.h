#pragma once
#include <cairo.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;

namespace platform {

// How a block of text is set: the label's look, or whatever a painter asks for.
struct TextStyle {
    Font font = Font::systemFont(17);
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreak = LineBreakMode::TruncatingTail;
    int lines = 1;                 // the most lines shown; 0 for as many as the text needs
    bool adjustsFontSize = false;  // one line shrinks (down to half its size) to fit the width
    bool operator==(const TextStyle&) const = default;
};

// One block of text shaped by pango for a given width. Lines sit 1.2 em apart (the model's
// Font::lineHeight), whatever the face declares, so that layouts measured here and frames drawn
// from here agree with the sizes the views were built with. Positions are in points.
// A block of a few lines at a given width shapes only the characters that those lines could ever
// show (shownText), so a huge text costs no more than a short one.
class TextLayout {
public:
    TextLayout(const std::string& text, const TextStyle& style, double maxWidth);
    TextLayout(const AttributedString& text, const TextStyle& style, double maxWidth);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The lines shown: widest line by their summed heights, rounded up to whole points.
    Size size() const;
    std::size_t lineCount() const { return lines_.size(); }
    // Characters that the face has no glyph for (drawn as boxes).
    int unknownGlyphs() const;
    // The widest line, unrounded.
    double naturalWidth() const;
    // The font size the text is set in (smaller than asked when it shrank to fit).
    double fontSize() const { return fontSize_; }

    enum class Vertical { Top, Center };
    // Draws the lines in `box`: across by the alignment, down from the top or centred.
    void draw(cairo_t* cr, Rect box, Vertical vertical) const;
    // Where the caret before a UTF-16 position stands when the text is drawn in `box`: a zero-wide
    // rectangle as high as its line.
    Rect caretRect(std::size_t utf16Index, Rect box, Vertical vertical) const;

    // The measurer that platform/ui's layouts use (TextMeasure's signature): the text wrapped at
    // `maxWidth`, at most `lines` lines (0: all).
    static Size measure(const std::string& text, const Font& font, double maxWidth, int lines);
    // Makes measure() the current Process's text measurer.
    static void installMeasurer();

    // The start of `text` that a layout of `style` at `maxWidth` shapes: as many characters as its
    // lines could show, were every one of them as narrow as a glyph gets, and one more, so a text
    // that does not fit still ends in its ellipsis. All of it when the lines or the width are not
    // limited, or when more than the start shows (the head or middle cut out; one uncut line
    // centred or set right).
    static std::string_view shownText(std::string_view text, const TextStyle& style, double maxWidth);

    // Pango works in bytes, the app in UTF-16 units: the byte offset of every unit boundary.
    static std::vector<std::size_t> utf16ByteOffsets(const std::string& text);

private:
    struct Line {
        PangoLayoutLine* line;
        double width;
        double size;  // the largest font size on the line
    };
    void build(const std::string& text, const AttributedString* attributed, const TextStyle& style, double maxWidth,
               double fontSize);
    void collectLines(int limit);
    // The top left corner of each line shown in `box`.
    std::vector<Point> lineOrigins(Rect box, Vertical vertical) const;

    PangoLayout* layout_ = nullptr;
    std::vector<Line> lines_;
    std::vector<std::size_t> offsets_;
    TextStyle style_;
    double fontSize_ = 17;
};

}  // namespace platform
