/*
 * Keeps an <img>'s width and height attributes and its laid-out box within bounds, and works out
 * the size the page asked for. get_attr hides a width or height that positive() rejects, so layout
 * treats it as not given. render then shrinks the box the base class computed. requestedSize fills
 * a missing side from the loaded picture's aspect, or uses the laid-out box when the picture has
 * not arrived.
 */
#include "platform/web/PictureElement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::web {
namespace {

// A size attribute's value when it is a positive number ("300", "300px", "299.5").
std::optional<double> positive(const char* value) {
    if (!value) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(value, &end);
    // strtod stops at a unit, so "300px" gives 300; !(v > 0) also rejects NaN.
    if (end == value || !(v > 0) || v > 1e7) return std::nullopt;
    return v;
}

bool isSizeAttribute(const char* name) { return name && (!std::strcmp(name, "width") || !std::strcmp(name, "height")); }

}  // namespace

const litehtml::tchar_t* PictureElement::get_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* def) const {
    const char* value = el_image::get_attr(name, def);
    // value != def means the attribute is set, so a bad value is reported as missing.
    if (isSizeAttribute(name) && value != def && !positive(value)) return def;
    return value;
}

int PictureElement::render(int x, int y, int max_width, bool second_pass) {
    int result = el_image::render(x, y, max_width, second_pass);
    int limit = std::min(kMaxSide, std::max(1, max_width));
    int& w = m_pos.width;
    int& h = m_pos.height;
    if (w <= 0 && h <= 0) return result;  // nothing to show (a picture that never arrived)
    w = std::max(w, 1);
    h = std::max(h, 1);
    // For example, 2000×1000 with max_width 500 gives scale = min(1, 0.25, 10) = 0.25, so the box
    // becomes 500×250.
    double scale = std::min({1.0, double(limit) / w, double(kMaxSide) / h});
    if (scale < 1.0) {
        w = std::max(1, static_cast<int>(w * scale));
        h = std::max(1, static_cast<int>(h * scale));
    }
    // Returns the clamped width plus the content margins in place of the base result.
    return w + content_margins_left() + content_margins_right();
}

std::optional<litehtml::size> PictureElement::naturalSize() const {
    auto doc = get_document();
    const char* src = rawAttribute("src");
    if (!doc || !src || !*src) return std::nullopt;
    litehtml::size size;
    doc->container()->get_image_size(src, nullptr, size);
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    return size;
}

litehtml::size PictureElement::requestedSize() const {
    auto width = positive(rawAttribute("width"));
    auto height = positive(rawAttribute("height"));
    litehtml::size out = requestedSizeFrom(width, height);
    // A height a script read earlier stands in for a missing height attribute.
    if (!height && heightAsRead_) out.height = *heightAsRead_;
    return out;
}

litehtml::size PictureElement::requestedSizeFrom(std::optional<double> width, std::optional<double> height) const {
    litehtml::size out;
    auto natural = naturalSize();
    if (!natural) {
        out.width = width ? static_cast<int>(*width) : m_pos.width;
        out.height = height ? static_cast<int>(*height) : m_pos.height;
        return out;
    }
    // naturalSize never yields a zero width. For example, a 400×200 picture with width 100 gives
    // height 50.
    double aspect = double(natural->height) / natural->width;
    if (width && height) {
        out.width = static_cast<int>(*width);
        out.height = static_cast<int>(*height);
    } else if (width) {
        out.width = static_cast<int>(*width);
        out.height = static_cast<int>(*width * aspect);
    } else if (height) {
        out.height = static_cast<int>(*height);
        out.width = static_cast<int>(*height / aspect);
    } else {
        out = *natural;
    }
    return out;
}

}  // namespace platform::web
