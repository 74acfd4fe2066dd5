/*
 * Paints labels, text fields and text views with cairo, turning each view's properties into a
 * TextStyle and drawing through TextLayout. Labels go through the per-thread TextLayoutCache,
 * shadow first and text on top, while fields and views shape a new layout on every paint. A text
 * field draws its border, narrows the text area by padding, side views and clear button, and clips
 * to it. It then draws dots, placeholder or text, scrolling while editing so the caret stays in
 * view, and draws the caret last. Caret rectangles come from TextLayout::caretRect, or from the
 * dot spacing for secure entry.
 */
#include <algorithm>
#include <cmath>

#include "platform/foundation/Text.h"
#include "platform/render/Painters.h"
#include "platform/render/TextLayoutCache.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform::painters {
namespace {

const Color kPlaceholderColor = Color::rgb255(199, 199, 205);
constexpr double kCaretWidth = 2;

// Characters, not UTF-16 units: a surrogate pair is one.
std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    // Low surrogates (0xDC00–0xDFFF) are skipped, so a pair counts once through its high half:
    // "a😀" gives units 0x61, 0xD83D, 0xDE00 and a count of 2.
    for (char32_t c : toUtf16(text))
        if (c < 0xDC00 || c > 0xDFFF) ++n;
    return n;
}

// A secure field shows a dot per character (drawn, since the face's bullet is a full em wide).
Rect secureDots(PaintContext& pc, const TextField& field, const Rect& area, std::size_t caretIndex) {
    // Dots scale with the font: at 17 points they sit 10.2 apart with radius 3.23.
    double size = field.font().pointSize, step = 0.6 * size, radius = 0.19 * size;
    std::size_t count = characterCount(field.text());
    double width = step * static_cast<double>(count);
    double x = area.x();
    // Alignments other than Center and Right start the dots at the area's left edge.
    if (field.textAlignment() == TextAlignment::Center) x = area.midX() - width / 2;
    if (field.textAlignment() == TextAlignment::Right) x = area.maxX() - width;
    setSource(pc.cr, field.textColor());
    for (std::size_t i = 0; i < count; ++i) {
        // A new sub-path per dot keeps the arcs from being joined by lines, so a single fill
        // paints them all.
        cairo_new_sub_path(pc.cr);
        cairo_arc(pc.cr, x + step * (static_cast<double>(i) + 0.5), area.midY(), radius, 0, 2 * 3.14159265358979323846);
    }
    cairo_fill(pc.cr);
    double lineHeight = field.font().lineHeight();
    // The caret stands after the dots for the characters before caretIndex: three characters at 17
    // points put it at x + 30.6.
    std::size_t before = characterCount(substringToIndex(field.text(), caretIndex));
    return {x + step * static_cast<double>(before), area.midY() - lineHeight / 2, 0, lineHeight};
}

bool showsSideView(TextFieldViewMode mode, bool editing) {
    return mode == TextFieldViewMode::Always || (mode == TextFieldViewMode::WhileEditing && editing) ||
           (mode == TextFieldViewMode::UnlessEditing && !editing);
}

void caret(PaintContext& pc, const Rect& at, const Color& color) {
    setSource(pc.cr, color);
    // The caret's x is rounded to the nearest half point and the 2-point bar is centred on it,
    // kept 1 point inside its line's top and bottom.
    cairo_rectangle(pc.cr, std::round(at.x() * 2) / 2 - kCaretWidth / 2, at.y() + 1, kCaretWidth, at.height() - 2);
    cairo_fill(pc.cr);
}

void clearButton(cairo_t* cr, const Rect& box) {
    double r = 7.5;
    cairo_arc(cr, box.midX(), box.midY(), r, 0, 2 * 3.14159265358979323846);
    cairo_set_source_rgba(cr, 0.78, 0.78, 0.8, 1);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, box.midX() - 3, box.midY() - 3), cairo_line_to(cr, box.midX() + 3, box.midY() + 3);
    cairo_move_to(cr, box.midX() + 3, box.midY() - 3), cairo_line_to(cr, box.midX() - 3, box.midY() + 3);
    cairo_stroke(cr);
}

}  // namespace

void label(PaintContext& pc, Label& view, const Rect& bounds) {
    // An empty text draws nothing, not even a shadow.
    if (view.text().empty()) return;
    TextStyle style;
    style.font = view.font();
    style.color = view.isHighlighted() && view.highlightedTextColor() ? *view.highlightedTextColor() : view.textColor();
    // A disabled label keeps its colour at 45% of its own alpha.
    if (!view.isEnabled()) style.color = style.color.withAlpha(style.color.a * 0.45);
    style.alignment = view.textAlignment();
    style.lineBreak = view.lineBreakMode();
    style.adjustsFontSize = view.adjustsFontSizeToFitWidth();
    // As many lines as the label allows and its height holds (at least one).
    int fit = std::max(1, static_cast<int>(std::floor((bounds.height() + 0.5) / view.font().lineHeight())));
    style.lines = view.numberOfLines() == 0 ? fit : std::min(view.numberOfLines(), fit);
    const auto vertical = TextLayout::Vertical::Center;
    auto& layouts = TextLayoutCache::current();
    // Only plain-text labels get a shadow: the same style in the shadow colour, drawn first and
    // offset so the text covers it.
    if (view.shadowColor() && !view.attributedText()) {
        TextStyle shadow = style;
        shadow.color = *view.shadowColor();
        Size offset = view.shadowOffset();
        text(pc, *layouts.layout(view.text(), shadow, bounds.width()), bounds.offsetBy(offset.width, offset.height),
             vertical);
    }
    if (view.attributedText())
        text(pc, *layouts.layout(*view.attributedText(), style, bounds.width()), bounds, vertical);
    else
        text(pc, *layouts.layout(view.text(), style, bounds.width()), bounds, vertical);
}

void textField(PaintContext& pc, TextField& field, const Rect& bounds) {
    cairo_t* cr = pc.cr;
    double padding = 0;
    switch (field.borderStyle()) {
        case TextBorderStyle::RoundedRect:
            // Insetting by half a hairline keeps the stroke inside the bounds.
            roundedRectPath(cr, bounds.insetBy(kHairline / 2, kHairline / 2), 5);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 1);
            cairo_set_line_width(cr, kHairline);
            cairo_stroke(cr);
            padding = 7;
            break;
        case TextBorderStyle::Line:
        case TextBorderStyle::Bezel:
            // The half-point offsets centre the 1-point line on pixels.
            cairo_rectangle(cr, bounds.x() + 0.5, bounds.y() + 0.5, bounds.width() - 1, bounds.height() - 1);
            cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 1);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            padding = 7;
            break;
        case TextBorderStyle::None: break;
    }
    bool editing = field.isFirstResponder();
    // Padding is taken only from the left and right; the text is placed vertically within the full
    // height.
    Rect area = bounds.inset({0, padding, 0, padding});
    if (auto left = field.leftView(); left && showsSideView(field.leftViewMode(), editing))
        area = area.inset({0, left->frame().width(), 0, 0});
    if (auto right = field.rightView(); right && showsSideView(field.rightViewMode(), editing))
        area = area.inset({0, 0, 0, right->frame().width()});
    // The clear button takes the rightmost 19 points of what is left, at the full bounds height,
    // only when there is text to clear.
    if (!field.text().empty() && showsSideView(field.clearButtonMode(), editing)) {
        clearButton(cr, {area.maxX() - 19, bounds.y(), 19, bounds.height()});
        area = area.inset({0, 0, 0, 19});
    }

    TextStyle style;
    style.font = field.font();
    style.alignment = field.textAlignment();
    // A field's text is cut by the cairo clip below rather than truncated with an ellipsis.
    style.lineBreak = LineBreakMode::Clipping;
    const auto vertical = field.contentVerticalAlignment() == ControlContentVerticalAlignment::Top
                              ? TextLayout::Vertical::Top
                              : TextLayout::Vertical::Center;
    // With no selection the caret goes to the start.
    std::size_t caretIndex = field.selectedRange().location == kNotFound ? 0 : field.selectedRange().location;
    cairo_save(cr);
    // The clip spans the bounds' full height but only the area's width, so text and dots never
    // spill under side views or the clear button.
    cairo_rectangle(cr, area.x(), bounds.y(), area.width(), bounds.height());
    cairo_clip(cr);
    Rect at;
    if (field.isSecureTextEntry() && !field.text().empty()) {
        at = secureDots(pc, field, area, caretIndex);
    } else {
        std::unique_ptr<TextLayout> layout;
        if (field.text().empty()) {
            style.color = kPlaceholderColor;
            layout = field.attributedPlaceholder() ? std::make_unique<TextLayout>(*field.attributedPlaceholder(), style, 0)
                                                   : std::make_unique<TextLayout>(field.placeholder(), style, 0);
            // The caret is placed from an empty layout, so it stands where typed text would begin
            // rather than after the placeholder.
            at = TextLayout("", style, 0).caretRect(0, area, vertical);
        } else {
            style.color = field.textColor();
            layout = field.attributedText() ? std::make_unique<TextLayout>(*field.attributedText(), style, 0)
                                            : std::make_unique<TextLayout>(field.text(), style, 0);
            at = layout->caretRect(caretIndex, area, vertical);
        }
        // While editing, a text longer than the field scrolls so that the caret stays in view.
        double scroll = editing ? std::max(0.0, at.x() + kCaretWidth - area.maxX()) : 0;
        text(pc, *layout, area.offsetBy(-scroll, 0), vertical);
        // The caret moves with the text so it stays on the same character.
        at = at.offsetBy(-scroll, 0);
    }
    // The caret is drawn inside the clip and after the text, so it sits on top.
    if (editing) caret(pc, at, field.tintColor());
    cairo_restore(cr);
}

void textView(PaintContext& pc, TextView& view, const Rect& bounds) {
    EdgeInsets inset = view.textContainerInset();
    // Five points are kept on each side inside the container inset, and the height is set so large
    // that wrapping alone decides how many lines show.
    Rect area{inset.left + 5, inset.top, bounds.width() - inset.left - inset.right - 10, 1e6};
    TextStyle style;
    style.font = view.font();
    style.color = view.textColor();
    style.alignment = view.textAlignment();
    style.lines = 0;
    style.lineBreak = LineBreakMode::WordWrapping;
    // Not cached: a text view's whole text is shaped on every paint.
    TextLayout layout = view.attributedText() ? TextLayout(*view.attributedText(), style, area.width())
                                              : TextLayout(view.text(), style, area.width());
    text(pc, layout, area, TextLayout::Vertical::Top);
    if (view.isFirstResponder()) {
        // The caret stands at the selection's start, or at the start of the text when nothing is
        // selected.
        std::size_t at = view.selectedRange().location == kNotFound ? 0 : view.selectedRange().location;
        caret(pc, layout.caretRect(at, area, TextLayout::Vertical::Top), view.tintColor());
    }
}

}  // namespace platform::painters
