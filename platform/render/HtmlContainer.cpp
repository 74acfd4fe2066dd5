/*
 * Implements the litehtml container that lays out and paints a page with pango and cairo. Fonts
 * are heap objects whose pointers the engine holds as handles. Text widths are cached per face
 * across pages. Pictures are registered by resolved address and supplied later through setPicture.
 * Every drawing call goes through begin(), which spends one draw of the frame's budget, applies
 * the clip stack and must be matched by cairo_restore. Layout and style matching are bounded by a
 * deadline, a match count and coordinate limits; each one throws to abort the page.
 */
#include "platform/render/HtmlContainer.h"

#include <glib.h>
#include <litehtml/url.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/foundation/Device.h"
#include "platform/graphics/Bitmap.h"
#include "platform/render/FontSystem.h"
#include "platform/render/HtmlElements.h"
#include "platform/web/ScriptElement.h"
#include "platform/web/StyleBounds.h"
#include "platform/web/TextRuns.h"

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;

void setColor(cairo_t* cr, const litehtml::web_color& c) {
    // The engine's colour channels run from 0 to 255, while cairo takes values from 0 to 1.
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

bool isHttp(const std::string& address) {
    // rfind at position 0 tests only the prefix, without searching the rest of the string.
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

bool hasScheme(const std::string& address) {
    // A scheme is letters, digits, '+', '-' or '.' before the first colon. A leading colon, or no
    // colon at all, makes the address relative. Example: "mailto:x" has a scheme, while ":x" and
    // "a/b:c" do not.
    auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = address[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return false;
    }
    return true;
}

// Words measured once per face and size, across pages: pages repeat their words and characters,
// and shaping a text is the slow part of laying a page out.
using Face = ShapedRuns::Face;
struct FaceHash {
    // Packs size, weight and italic into one number. Example: size 16, weight 400, italic gives
    // (16*1009 + 400)*2 + 1 = 33089.
    std::size_t operator()(const Face& f) const { return (f.size * 1009 + f.weight) * 2 + (f.italic ? 1 : 0); }
};
// By count and by bytes: the cache outlives pages.
constexpr std::size_t kMaxCachedWidths = 200000;
constexpr std::size_t kMaxCachedBytes = 8 * 1024 * 1024;

struct WidthCache {
    // One table per face, mapping each text to its width in whole pixels.
    std::unordered_map<Face, std::unordered_map<std::string, int>, FaceHash> widths;
    std::size_t count = 0;
    std::size_t bytes = 0;

    std::optional<int> find(const Face& face, std::string_view text) {
        auto& words = widths[face];
        auto hit = words.find(std::string(text));
        return hit == words.end() ? std::nullopt : std::optional<int>(hit->second);
    }
    void add(const Face& face, std::string_view text, int width) {
        // When the count or the byte total would pass its limit, the whole cache is dropped. The
        // word being added then starts it again, which is why count restarts at 1.
        if (++count > kMaxCachedWidths || bytes + text.size() > kMaxCachedBytes) {
            widths.clear();
            count = 1;
            bytes = 0;
        }
        bytes += text.size();
        widths[face].emplace(text, width);
    }
};

WidthCache& widthCache() {
    // Allocated once and never deleted, so it stays reachable until the program ends.
    static WidthCache* cache = new WidthCache;  // main thread only, like all drawing
    return *cache;
}

// Text pieces come cut to at most web::kMaxRunBytes; one that did not (the text of a text
// field, which the page's parser reads as it is, or a text its case made longer) is shaped and
// drawn only as far as this.
constexpr std::size_t kMaxShapedBytes = 2 * web::kMaxRunBytes;

std::string_view boundedPiece(const char* text) {
    std::string_view piece(text);
    if (piece.size() <= kMaxShapedBytes) return piece;
    std::size_t end = kMaxShapedBytes;
    while (end > 0 && (static_cast<unsigned char>(piece[end]) & 0xC0) == 0x80) --end;  // a character's start
    return piece.substr(0, end);
}

}  // namespace

struct HtmlContainer::Font {
    // This is the engine's font handle. It holds the pango description, the face key used for
    // shaping and for the width cache, the decoration bits, and the ascent and descent rounded up
    // to pixels.
    FontSystem::Description description;
    Face key;
    unsigned decoration = 0;
    int ascent = 0;
    int descent = 0;
};

HtmlContainer::HtmlContainer(std::string baseAddress) : base_(std::move(baseAddress)) {}
HtmlContainer::~HtmlContainer() = default;

std::string HtmlContainer::resolve(const std::string& address) const {
    // Only http and https results survive. Anything else gives an empty string, which callers read
    // as nothing to load; this includes a relative address under a base that is not http.
    std::string out = resolveLink(address);
    return isHttp(out) ? out : std::string();
}

std::string HtmlContainer::resolveLink(const std::string& address) const {
    std::string trimmed = address;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    // An address with its own scheme is kept as written. A relative one is resolved against the
    // base only when the base is http or https.
    if (trimmed.empty() || hasScheme(trimmed)) return trimmed;
    if (!isHttp(base_)) return trimmed;
    return litehtml::resolve(litehtml::url(base_), litehtml::url(trimmed)).string();
}

void HtmlContainer::setPicture(const std::string& address, std::shared_ptr<const Bitmap> picture,
                               litehtml::size natural) {
    // A picture without a usable natural size takes its bitmap's pixel size. Any entry already
    // under the address, including the empty one load_image made, is replaced.
    if (picture && (natural.width <= 0 || natural.height <= 0)) {
        natural.width = picture->width();
        natural.height = picture->height();
    }
    pictures_[address] = {std::move(picture), natural};
}

// The engine makes a font for each face, size, weight, style and decoration that a style asks for,
// and keeps it for the page's life.
litehtml::uint_ptr HtmlContainer::create_font(const litehtml::tchar_t* face, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    // While counting, each font adds the length of its face name plus a fixed kFontBytes to the
    // bytes kept since the last read.
    if (counting_) keptSinceRead_ += (face ? std::strlen(face) : 0) + kFontBytes;
    auto font = new Font;
    // The size is clamped to 1..web::kMaxFontSize, so a style cannot ask for a zero, negative or
    // huge size.
    size = std::clamp(size, 1, static_cast<int>(web::kMaxFontSize));
    font->key = {size, weight, italic == litehtml::fontStyleItalic};
    font->decoration = decoration;
    font->description = FontSystem::shared().describe(platform::Font{"System", double(size), weight >= 600, font->key.italic});
    // describe only chooses bold at weight 600 or more; the exact weight, clamped to 100..900,
    // replaces that choice here.
    pango_font_description_set_weight(font->description.get(), static_cast<PangoWeight>(std::clamp(weight, 100, 900)));
    if (PangoFontMetrics* m = pango_context_get_metrics(FontSystem::shared().context(), font->description.get(),
                                                        pango_language_from_string(FontSystem::kLanguage))) {
        // Pango metrics come in PANGO_SCALE units and are rounded up to whole pixels.
        font->ascent = static_cast<int>(std::ceil(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE)));
        font->descent = static_cast<int>(std::ceil(pango_font_metrics_get_descent(m) / double(PANGO_SCALE)));
        pango_font_metrics_unref(m);
    } else {
        // Without metrics, the ascent equals the size and the descent is a quarter of it; for
        // example, size 16 gives 16 and 4.
        font->ascent = size;
        font->descent = size / 4;
    }
    if (fm) {
        fm->ascent = font->ascent;
        fm->descent = font->descent;
        fm->height = font->ascent + font->descent;
        fm->x_height = font->ascent / 2;
        // Spaces are drawn for decorated text, so an underline or strike line runs on across them;
        // italic text asks for them too.
        fm->draw_spaces = font->key.italic || decoration != 0;
    }
    // The handle is the raw pointer, and delete_font is where it is freed.
    return reinterpret_cast<litehtml::uint_ptr>(font);
}

void HtmlContainer::delete_font(litehtml::uint_ptr font) { delete reinterpret_cast<Font*>(font); }

int HtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) {
    auto* font = reinterpret_cast<Font*>(handle);
    // A null handle or a null or empty text measures 0 without touching the budget or the cache.
    if (!font || !text || !*text) return 0;
    checkBudget();
    const std::string_view piece = boundedPiece(text);
    // The cache is keyed by the bounded piece, so an over-long text gets the width of its cut
    // prefix.
    if (auto hit = widthCache().find(font->key, piece)) return *hit;
    PangoRectangle logical;
    pango_layout_get_extents(pieces_.shape(font->key, font->description.get(), piece), nullptr, &logical);
    // The logical width is rounded up to whole pixels; for example, 10250 pango units (about
    // 10.01) gives 11.
    int width = static_cast<int>(std::ceil(logical.width / double(PANGO_SCALE)));
    widthCache().add(font->key, piece, width);
    return width;
}

cairo_t* HtmlContainer::begin(litehtml::uint_ptr hdc) const {
    auto* canvas = reinterpret_cast<Canvas*>(hdc);
    // Each drawing call spends one draw from the canvas. When none are left, FrameFull is thrown
    // before anything is saved, so no restore is owed.
    if (canvas->drawsLeft <= 0) throw FrameFull{};
    --canvas->drawsLeft;
    cairo_t* cr = canvas->cr;
    // The state saved here is restored by the caller. The clips are intersected one after another,
    // so every clip on the stack applies.
    cairo_save(cr);
    for (const auto& clip : clips_) {
        cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
        cairo_clip(cr);
    }
    return cr;
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                              litehtml::web_color color, const litehtml::position& pos) {
    auto* font = reinterpret_cast<Font*>(handle);
    if (!font || !text || !*text) return;
    cairo_t* cr = begin(hdc);
    PangoLayout* shaped = pieces_.shape(font->key, font->description.get(), boundedPiece(text));
    // When the canvas collects stats, it also counts the glyphs the font could not draw.
    if (auto* stats = reinterpret_cast<Canvas*>(hdc)->stats)
        stats->unknownGlyphs += pango_layout_get_unknown_glyphs_count(shaped);
    setColor(cr, color);
    // pos.y is the top of the line box, so the baseline sits one ascent below it.
    double baseline = pos.y + font->ascent;
    cairo_move_to(cr, pos.x, baseline);
    // Only the layout's first line is drawn.
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(shaped, 0));
    double size = font->key.size;
    double thickness = std::max(1.0, size / 16);
    if (font->decoration & litehtml::font_decoration_underline)
        cairo_rectangle(cr, pos.x, baseline + thickness * 1.5, pos.width, thickness);
    if (font->decoration & litehtml::font_decoration_linethrough)
        cairo_rectangle(cr, pos.x, baseline - size * 0.3, pos.width, thickness);
    if (font->decoration & litehtml::font_decoration_overline) cairo_rectangle(cr, pos.x, pos.y, pos.width, thickness);
    // All requested bands are filled in one call, in the text colour.
    cairo_fill(cr);
    cairo_restore(cr);
}

// 96 pixels per 72 points; for example, 12 pt gives 16 px.
int HtmlContainer::pt_to_px(int pt) const { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }

const litehtml::tchar_t* HtmlContainer::get_default_font_name() const { return FontSystem::kFamily; }

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    cairo_t* cr = begin(hdc);
    setColor(cr, marker.color);
    const auto& p = marker.pos;
    switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            cairo_set_line_width(cr, 1);
            // The radius is pulled in by half the 1-point line, so the stroke stays inside the
            // marker box.
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0 - 0.5, 0, 2 * kPi);
            cairo_stroke(cr);
            break;
        case litehtml::list_style_type_square:
            cairo_rectangle(cr, p.x, p.y, p.width, p.height);
            cairo_fill(cr);
            break;
        case litehtml::list_style_type_disc:
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * kPi);
            cairo_fill(cr);
            break;
        case litehtml::list_style_type_none:
            break;
        default: {
            // Numbered lists: the number and a dot, ending just before the item.
            cairo_restore(cr);
            std::string number = std::to_string(marker.index) + ".";
            int width = text_width(number.c_str(), marker.font);
            auto* font = reinterpret_cast<Font*>(marker.font);
            int height = font ? font->ascent + font->descent : p.height;
            // The number is right-aligned to the marker box and sits on its bottom edge. Example:
            // a box at x 10 and 20 wide with a number 14 wide puts the number at x 16.
            litehtml::position at(p.x + p.width - width, p.y + p.height - height, width, height);
            draw_text(hdc, number.c_str(), marker.font, marker.color, at);
            return;
        }
    }
    cairo_restore(cr);
}

void HtmlContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) {
    std::string address = resolve(src ? src : "");
    // Addresses that do not resolve, and ones already registered, are skipped, so each address is
    // asked for only once.
    if (address.empty() || pictures_.count(address)) return;
    if (counting_) keptSinceRead_ += address.size() + kAddressBytes;
    // wanted_ keeps the order in which addresses were first asked for, and pictureAddresses copies
    // them in that order.
    wanted_.push_back(&pictures_.emplace(std::move(address), Picture{}).first->first);
}

std::vector<std::string> HtmlContainer::pictureAddresses() const {
    std::vector<std::string> addresses;
    addresses.reserve(wanted_.size());
    for (const auto* address : wanted_) addresses.push_back(*address);
    return addresses;
}

void HtmlContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz) {
    // The size stays zero until a bitmap has been set for the address.
    sz = {};
    auto found = pictures_.find(resolve(src ? src : ""));
    if (found == pictures_.end() || !found->second.bitmap) return;
    sz = found->second.natural;
}

void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    cairo_t* cr = begin(hdc);
    const auto& box = bg.clip_box;
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    // The clip box bounds both the colour and the image.
    cairo_clip(cr);
    if (bg.color.alpha > 0) {
        const auto& r = bg.border_radius;
        Rect area{double(box.x), double(box.y), double(box.width), double(box.height)};
        // All corners use a single radius: the largest horizontal one.
        roundedRectPath(cr, area, std::max({r.top_left_x, r.top_right_x, r.bottom_left_x, r.bottom_right_x}));
        setColor(cr, bg.color);
        cairo_fill(cr);
    }
    auto found = bg.image.empty() ? pictures_.end() : pictures_.find(resolve(bg.image));
    if (found != pictures_.end() && found->second.bitmap && bg.image_size.width > 0 && bg.image_size.height > 0) {
        const Bitmap& picture = *found->second.bitmap;
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture.surface());
        cairo_matrix_t m;
        // The pattern matrix maps drawing space to image pixels: it scales by pixels per drawn
        // size, then shifts by the position. Example: a 200-pixel image drawn 100 wide gives a
        // scale of 2.
        cairo_matrix_init_scale(&m, double(picture.width()) / bg.image_size.width,
                                double(picture.height()) / bg.image_size.height);
        cairo_matrix_translate(&m, -bg.position_x, -bg.position_y);
        cairo_pattern_set_matrix(pattern, &m);
        bool repeat = bg.repeat != litehtml::background_repeat_no_repeat;
        cairo_pattern_set_extend(pattern, repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
        cairo_set_source(cr, pattern);
        // repeat-x fills a band one image high across the box, and repeat-y a column one image
        // wide. no-repeat fills a single copy, and full repeat fills the whole box.
        if (bg.repeat == litehtml::background_repeat_repeat_x)
            cairo_rectangle(cr, box.x, bg.position_y, box.width, bg.image_size.height);
        else if (bg.repeat == litehtml::background_repeat_repeat_y)
            cairo_rectangle(cr, bg.position_x, box.y, bg.image_size.width, box.height);
        else if (!repeat)
            cairo_rectangle(cr, bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height);
        else
            cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
}

void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& p, bool) {
    cairo_t* cr = begin(hdc);
    // Borders that are none, hidden or zero-width draw nothing.
    auto visible = [](const litehtml::border& b) {
        return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
    };
    auto band = [&](const litehtml::border& b, double x, double y, double w, double h) {
        if (!visible(b)) return;
        setColor(cr, b.color);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    };
    // Each side is a solid band inside the box. Corners are painted by both neighbouring bands,
    // and every visible style draws solid.
    band(borders.top, p.x, p.y, p.width, borders.top.width);
    band(borders.bottom, p.x, p.bottom() - borders.bottom.width, p.width, borders.bottom.width);
    band(borders.left, p.x, p.y, borders.left.width, p.height);
    band(borders.right, p.right() - borders.right.width, p.y, borders.right.width, p.height);
    cairo_restore(cr);
}

void HtmlContainer::set_caption(const litehtml::tchar_t* caption) { title_ = caption ? caption : ""; }

void HtmlContainer::set_base_url(const litehtml::tchar_t* base) {
    // A base that does not resolve to http or https leaves the current base in place.
    std::string resolved = resolve(base ? base : "");
    if (!resolved.empty()) base_ = resolved;
}

void HtmlContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
    // The clicked link is resolved but not limited to http, so addresses with other schemes still
    // reach the host.
    if (url && *url) clicked_ = resolveLink(url);
}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (tt == litehtml::text_transform_uppercase || tt == litehtml::text_transform_lowercase) {
        // GLib changes case for the whole UTF-8 text. Capitalize changes only the text's first
        // byte, and only when that byte is an ASCII letter.
        gchar* out = tt == litehtml::text_transform_uppercase ? g_utf8_strup(text.c_str(), -1) : g_utf8_strdown(text.c_str(), -1);
        text = out;
        g_free(out);
    } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
}

// Style sheets of other addresses are not fetched: a page keeps the styles it carries.
void HtmlContainer::import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) {}

void HtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
    // Clips stack up and begin applies all of them; the corner radii and the two flags are not
    // used.
    clips_.push_back(pos);
}

void HtmlContainer::del_clip() {
    // Popping an empty stack does nothing.
    if (!clips_.empty()) clips_.pop_back();
}

// The client rectangle is the page size held in width_ and height_.
void HtmlContainer::get_client_rect(litehtml::position& client) const { client = litehtml::position(0, 0, width_, height_); }

std::shared_ptr<litehtml::element> HtmlContainer::create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                                                                 const std::shared_ptr<litehtml::document>& doc) {
    // A script keeps its text for the page's own run; the engine's own kind throws it away.
    if (tag && std::strcmp(tag, "script") == 0) return std::make_shared<web::ScriptElement>(doc);
    // Every other tag goes through makeBoundedElement.
    return makeBoundedElement(tag, doc);
}

void HtmlContainer::beginBudget(double seconds, const char* why) {
    // The deadline is the given seconds from now, in whole microseconds, and the check counter
    // restarts.
    deadline_ = std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    overBudget_ = why;
    checks_ = 0;
}

void HtmlContainer::checkClock() const {
    // Requires beginBudget to have set a deadline first, and throws with the reason given there.
    if (std::chrono::steady_clock::now() >= *deadline_) throw PageOverBudget(overBudget_);
}

void HtmlContainer::countStyleMatch() {
    // Every style match is counted; once the count passes maxStyleMatches_, the page is aborted
    // with the second argument set.
    if (++styleMatches_ > maxStyleMatches_) throw PageOverBudget(web::kTooManyStyleMatches, true);
}

void HtmlContainer::checkLayout(int x, int y) {
    // Until a budget has begun, layout is not checked at all.
    if (!deadline_) return;
    // A coordinate beyond ±kMaxPageLength stops the layout whatever time is left.
    if (x > kMaxPageLength || x < -kMaxPageLength || y > kMaxPageLength || y < -kMaxPageLength)
        throw PageOverBudget("the page is too long to lay out");
    checkBudget();
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const {
    // Media queries see the page's own width and height, while device-width and device-height come
    // from the current Device's screen.
    auto screen = Device::current()->screenSize();
    media.type = litehtml::media_type_screen;
    media.width = width_;
    media.height = height_;
    media.device_width = static_cast<int>(screen.width);
    media.device_height = static_cast<int>(screen.height);
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 192;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    // Pages are told the language is zh and the region CN, matching the language FontSystem shapes
    // text in.
    language = "zh";
    culture = "CN";
}

}  // namespace platform
