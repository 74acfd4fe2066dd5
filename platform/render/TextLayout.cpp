#include "platform/render/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/render/FontSystem.h"
#include "platform/render/TextLayoutCache.h"
#include "platform/ui/TextMeasure.h"

namespace platform {
namespace {

// Where the baseline sits in a line box 1.2 em high: the face's ideographic em box (0.88 em above
// the baseline, 0.12 below) centred in the box, so Chinese text is centred in its line.
constexpr double kLinePitch = 1.2;
constexpr double kBaseline = (kLinePitch - 1.0) / 2 + 0.88;
constexpr double kNoLimit = 1e8;
// No glyph of the face is narrower than this (in em), thin spaces included; zero-width marks only
// ride on the characters around them.
constexpr double kNarrowestGlyph = 0.1;

guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

PangoAttrList* attributesFor(const AttributedString& text, const std::vector<std::size_t>& offsets) {
    PangoAttrList* list = pango_attr_list_new();
    for (const auto& run : text.runs()) {
        if (!run.range.found() || run.range.length == 0) continue;
        std::size_t first = std::min(run.range.location, offsets.size() - 1);
        std::size_t last = std::min(run.range.location + run.range.length, offsets.size() - 1);
        std::size_t start = offsets[first], end = offsets[last];
        const TextAttributes& a = run.attributes;
        if (a.font) insert(list, pango_attr_font_desc_new(FontSystem::shared().describe(*a.font).get()), start, end);
        if (a.foregroundColor) {
            const Color& c = *a.foregroundColor;
            insert(list, pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b)), start, end);
            insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.a))), start, end);
        }
        if (a.backgroundColor && !a.backgroundColor->isClear()) {
            const Color& c = *a.backgroundColor;
            insert(list, pango_attr_background_new(channel(c.r), channel(c.g), channel(c.b)), start, end);
            insert(list, pango_attr_background_alpha_new(std::max<guint16>(1, channel(c.a))), start, end);
        }
        if (a.kern) insert(list, pango_attr_letter_spacing_new(static_cast<int>(*a.kern * PANGO_SCALE)), start, end);
        if (a.underlineStyle && *a.underlineStyle != 0)
            insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    }
    return list;
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncatingHead: return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncatingTail: return PANGO_ELLIPSIZE_END;
        default: return PANGO_ELLIPSIZE_NONE;
    }
}

// The size a one-line text that shrinks to fit is set in: its own when it fits, else smaller in
// quarter points, down to half.
double fittedSize(const std::string& text, const TextStyle& style, double maxWidth) {
    if (!style.adjustsFontSize || style.lines != 1 || !(maxWidth > 0 && maxWidth < kNoLimit))
        return style.font.pointSize;
    TextStyle natural = style;
    natural.adjustsFontSize = false;
    natural.lineBreak = LineBreakMode::Clipping;
    double width = TextLayout(text, natural, 0).naturalWidth();
    if (width <= maxWidth) return style.font.pointSize;
    return std::floor(std::max(0.5, maxWidth / width) * style.font.pointSize * 4) / 4;
}

}  // namespace

std::vector<std::size_t> TextLayout::utf16ByteOffsets(const std::string& text) {
    std::vector<std::size_t> offsets;
    offsets.reserve(text.size() + 1);
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        bytes = std::min(bytes, text.size() - i);
        offsets.push_back(i);
        if (bytes == 4) offsets.push_back(i);  // a surrogate pair: both halves start at the character
        i += bytes;
    }
    offsets.push_back(text.size());
    return offsets;
}

std::string_view TextLayout::shownText(std::string_view text, const TextStyle& style, double maxWidth) {
    if (style.lines <= 0 || !(maxWidth > 0 && maxWidth < kNoLimit)) return text;
    // Only where the start of the text is what shows: not when the head or the middle is cut out,
    // nor for one uncut line centred or set right, whose middle or end shows.
    const auto mode = style.lineBreak;
    if (mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingMiddle) return text;
    if (style.lines == 1 && mode != LineBreakMode::TruncatingTail &&
        (style.alignment == TextAlignment::Center || style.alignment == TextAlignment::Right))
        return text;
    const double narrowest = style.font.pointSize * (style.adjustsFontSize ? 0.5 : 1.0) * kNarrowestGlyph;
    if (!(narrowest > 0)) return text;
    // Each line ends at the width or at a line break, so this many characters fill every line.
    const double perLine = std::ceil(maxWidth / narrowest) + 1;
    const double limit = perLine * style.lines + 1;
    if (limit >= static_cast<double>(text.size())) return text;
    std::size_t characters = 0, i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (static_cast<double>(characters++) >= limit) break;
    }
    return text.substr(0, i);
}

TextLayout::TextLayout(const std::string& text, const TextStyle& style, double maxWidth) {
    const std::string shown(shownText(text, style, maxWidth));
    build(shown, nullptr, style, maxWidth, fittedSize(shown, style, maxWidth));
}

TextLayout::TextLayout(const AttributedString& text, const TextStyle& style, double maxWidth) {
    // The runs past the shown part are cut where the text is.
    build(std::string(shownText(text.string(), style, maxWidth)), &text, style, maxWidth, style.font.pointSize);
}

TextLayout::~TextLayout() {
    if (layout_) g_object_unref(layout_);
}

void TextLayout::build(const std::string& text, const AttributedString* attributed, const TextStyle& style,
                       double maxWidth, double fontSize) {
    style_ = style;
    fontSize_ = fontSize > 0 ? fontSize : 17;
    layout_ = pango_layout_new(FontSystem::shared().context());
    pango_layout_set_font_description(layout_, FontSystem::shared().describe(style.font.withSize(fontSize_)).get());
    // Invalid UTF-8 would be refused by pango as a whole; the valid part is still shown.
    const char* end = nullptr;
    bool valid = g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end);
    std::string shown = valid ? text : text.substr(0, static_cast<std::size_t>(end - text.data()));
    pango_layout_set_text(layout_, shown.data(), static_cast<int>(shown.size()));
    offsets_ = utf16ByteOffsets(shown);
    if (attributed && valid) {
        PangoAttrList* list = attributesFor(*attributed, offsets_);
        pango_layout_set_attributes(layout_, list);
        pango_attr_list_unref(list);
    }
    pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout_, style.alignment == TextAlignment::Justified);

    bool limited = maxWidth > 0 && maxWidth < kNoLimit;
    PangoEllipsizeMode ellipsize = ellipsizeFor(style.lineBreak);
    if (style.lines == 1) {
        // One line: truncated at the width, or clipped by whoever draws it.
        if (limited && ellipsize != PANGO_ELLIPSIZE_NONE) {
            pango_layout_set_width(layout_, static_cast<int>(maxWidth * PANGO_SCALE));
            pango_layout_set_ellipsize(layout_, ellipsize);
        }
    } else if (limited) {
        pango_layout_set_width(layout_, static_cast<int>(maxWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout_,
                              style.lineBreak == LineBreakMode::CharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        if (style.lines > 1 && ellipsize != PANGO_ELLIPSIZE_NONE) {
            pango_layout_set_height(layout_, -style.lines);
            pango_layout_set_ellipsize(layout_, ellipsize);
        }
    }
    collectLines(style.lines);
}

void TextLayout::collectLines(int limit) {
    lines_.clear();
    if (pango_layout_get_character_count(layout_) == 0) return;
    const double perPoint = FontSystem::shared().logicalHeightPerPoint();
    for (GSList* item = pango_layout_get_lines_readonly(layout_); item; item = item->next) {
        if (limit > 0 && static_cast<int>(lines_.size()) >= limit) break;
        auto* line = static_cast<PangoLayoutLine*>(item->data);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        double height = static_cast<double>(logical.height) / PANGO_SCALE;
        // Back from pango's 1/1024 units to the size that was asked for (sizes are whole or halves).
        double size = perPoint > 0 ? std::round(height / perPoint * 64) / 64 : fontSize_;
        lines_.push_back({line, static_cast<double>(logical.width) / PANGO_SCALE, size > 0 ? size : fontSize_});
    }
}

Size TextLayout::size() const {
    double width = 0, height = 0;
    for (const auto& line : lines_) {
        width = std::max(width, line.width);
        height += line.size * kLinePitch;
    }
    // Sums of fractions drift by a few ulps; a whole number must stay whole.
    return {std::ceil(width - 1e-9), std::ceil(height - 1e-9)};
}

double TextLayout::naturalWidth() const {
    double width = 0;
    for (const auto& line : lines_) width = std::max(width, line.width);
    return width;
}

int TextLayout::unknownGlyphs() const { return pango_layout_get_unknown_glyphs_count(layout_); }

std::vector<Point> TextLayout::lineOrigins(Rect box, Vertical vertical) const {
    double total = 0;
    for (const auto& line : lines_) total += line.size * kLinePitch;
    double y = box.y();
    if (vertical == Vertical::Center) y += (box.height() - total) / 2;
    std::vector<Point> origins;
    origins.reserve(lines_.size());
    for (const auto& line : lines_) {
        double x = box.x();
        if (style_.alignment == TextAlignment::Center) x += (box.width() - line.width) / 2;
        if (style_.alignment == TextAlignment::Right) x += box.width() - line.width;
        origins.push_back({x, y});
        y += line.size * kLinePitch;
    }
    return origins;
}

void TextLayout::draw(cairo_t* cr, Rect box, Vertical vertical) const {
    if (lines_.empty()) return;
    auto origins = lineOrigins(box, vertical);
    cairo_save(cr);
    cairo_set_source_rgba(cr, style_.color.r, style_.color.g, style_.color.b, style_.color.a);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        cairo_move_to(cr, origins[i].x, origins[i].y + lines_[i].size * kBaseline);
        pango_cairo_show_layout_line(cr, lines_[i].line);
    }
    cairo_restore(cr);
}

Rect TextLayout::caretRect(std::size_t utf16Index, Rect box, Vertical vertical) const {
    if (lines_.empty()) {
        // An empty text: the caret stands where the first character would.
        double height = fontSize_ * kLinePitch;
        double x = box.x();
        if (style_.alignment == TextAlignment::Center) x = box.midX();
        if (style_.alignment == TextAlignment::Right) x = box.maxX();
        double y = vertical == Vertical::Center ? box.y() + (box.height() - height) / 2 : box.y();
        return {x, y, 0, height};
    }
    std::size_t byte = offsets_[std::min(utf16Index, offsets_.size() - 1)];
    int lineNumber = 0, xPos = 0;
    pango_layout_index_to_line_x(layout_, static_cast<int>(byte), FALSE, &lineNumber, &xPos);
    std::size_t line = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, lineNumber)), lines_.size() - 1);
    Point origin = lineOrigins(box, vertical)[line];
    return {origin.x + static_cast<double>(xPos) / PANGO_SCALE, origin.y, 0, lines_[line].size * kLinePitch};
}

Size TextLayout::measure(const std::string& text, const Font& font, double maxWidth, int lines) {
    if (text.empty()) return {0, 0};
    TextStyle style;
    style.font = font;
    style.lines = lines;
    style.lineBreak = LineBreakMode::WordWrapping;
    // Measured text wraps at the width even when only one line is kept, as the estimate does.
    if (lines == 1 && maxWidth > 0 && maxWidth < kNoLimit) {
        const std::string firstLine(shownText(text, style, maxWidth));
        style.lines = 0;
        auto wrapped = TextLayoutCache::current().layout(firstLine, style, maxWidth);
        double width = wrapped->lines_.empty() ? 0 : wrapped->lines_.front().width;
        double height = wrapped->lines_.empty() ? 0 : wrapped->lines_.front().size * kLinePitch;
        return {std::ceil(std::min(width, maxWidth) - 1e-9), std::ceil(height - 1e-9)};
    }
    Size s = TextLayoutCache::current().layout(text, style, maxWidth)->size();
    if (maxWidth > 0) s.width = std::min(s.width, std::ceil(maxWidth));
    return s;
}

void TextLayout::installMeasurer() { TextMeasure::setMeasurer(&TextLayout::measure); }

}  // namespace platform
