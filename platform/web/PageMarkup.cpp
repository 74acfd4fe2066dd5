#include "platform/web/PageMarkup.h"

#include <litehtml/el_before_after.h>
#include <litehtml/el_space.h>
#include <litehtml/el_text.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/web/ScriptElement.h"
#include "platform/web/TextRuns.h"

namespace platform::web {
namespace {

constexpr std::array<std::string_view, 14> kVoid = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                                    "input", "link", "meta", "param", "source", "track", "wbr"};
// Their text is written as it is, without escapes.
constexpr std::array<std::string_view, 7> kRawText = {"script",  "style",    "xmp",     "iframe",
                                                      "noembed", "noframes", "noscript"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The engine keeps a tag's attributes and an element's children to itself; they are reached through
// a member pointer named in a class of its own kind, which is all the language lets one reach of
// them.
struct AttributesOf : litehtml::html_tag {
    static const litehtml::string_map& of(const litehtml::html_tag& tag) { return tag.*(&AttributesOf::m_attrs); }
};

struct ChildrenOf : litehtml::element {
    static litehtml::elements_vector& of(litehtml::element& e) { return e.*(&ChildrenOf::m_children); }
    static const litehtml::elements_vector& of(const litehtml::element& e) { return e.*(&ChildrenOf::m_children); }
};

void escapeInto(std::string& out, std::string_view text, bool attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '&') out += "&amp;";
        else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') out += "&nbsp;", ++i;
        else if (attribute && c == '"') out += "&quot;";
        else if (!attribute && c == '<') out += "&lt;";
        else if (!attribute && c == '>') out += "&gt;";
        else out += c;
    }
}

void attributesInto(std::string& out, const litehtml::string_map& attributes) {
    for (const auto& [name, value] : attributes) {
        out += ' ' + name + "=\"";
        escapeInto(out, value, true);
        out += '"';
    }
}

void childrenInto(std::string& out, litehtml::element& element, bool raw);

void elementInto(std::string& out, litehtml::element& element, bool raw) {
    if (dynamic_cast<litehtml::el_before_after_base*>(&element)) return;  // drawn by the style sheet
    if (auto* text = dynamic_cast<litehtml::el_text*>(&element)) {
        litehtml::tstring value;
        text->get_text(value);
        if (raw) out += value;
        else escapeInto(out, value, false);
        return;
    }
    if (element.is_comment()) {
        litehtml::tstring value;
        element.get_text(value);
        out += "<!--" + value + "-->";
        return;
    }
    if (auto* script = dynamic_cast<ScriptElement*>(&element)) {
        out += "<script";
        attributesInto(out, script->attributes());
        out += '>' + script->text() + "</script>";
        return;
    }
    auto* tag = dynamic_cast<litehtml::html_tag*>(&element);
    const std::string name = element.get_tagName();
    if (!tag || name.empty()) return childrenInto(out, element, raw);  // a box the engine added
    out += '<' + name;
    attributesInto(out, AttributesOf::of(*tag));
    out += '>';
    if (among(kVoid, name)) return;
    childrenInto(out, element, among(kRawText, name));
    out += "</" + name + '>';
}

// Recursion stays shallow: the pages' nesting is bounded before they are parsed.
void childrenInto(std::string& out, litehtml::element& element, bool raw) {
    for (std::size_t i = 0; i < element.get_children_count(); ++i)
        if (auto child = element.get_child(static_cast<int>(i))) elementInto(out, *child, raw);
}

// The text an element holds, as textContent reads it: its text nodes', comments left out.
void textInto(std::string& out, litehtml::element& element) {
    if (element.is_comment()) return;
    if (dynamic_cast<litehtml::el_text*>(&element)) {
        litehtml::tstring value;
        element.get_text(value);
        out += value;
        return;
    }
    for (std::size_t i = 0; i < element.get_children_count(); ++i)
        if (auto child = element.get_child(static_cast<int>(i))) textInto(out, *child);
}

}  // namespace

const litehtml::elements_vector& childrenOf(const litehtml::element& element) { return ChildrenOf::of(element); }

std::string textContent(litehtml::element& element) {
    std::string out;
    textInto(out, element);
    return out;
}

std::string innerHtml(litehtml::element& element) {
    std::string out;
    childrenInto(out, element, among(kRawText, element.get_tagName()));
    return out;
}

std::vector<TextPiece> textPieces(const std::string& text) {
    std::vector<TextPiece> pieces;
    cutRuns(text, [&](std::string_view piece, bool space, bool) { pieces.push_back({std::string(piece), space}); });
    return pieces;
}

std::size_t pieceCount(std::string_view text) {
    std::size_t count = 0;
    cutRuns(text, [&count](std::string_view, bool, bool) { ++count; });
    return count;
}

void replaceWithText(litehtml::document& document, litehtml::element& element, const std::vector<TextPiece>& pieces) {
    // Taken out all at once: one by one, each removal searches the list, and a text of many words
    // would take seconds to replace.
    auto& children = ChildrenOf::of(element);
    for (const auto& child : children) child->parent(nullptr);
    children.clear();
    auto doc = document.shared_from_this();
    for (const auto& piece : pieces) {
        litehtml::element::ptr node;
        if (piece.space) node = std::make_shared<litehtml::el_space>(piece.text.c_str(), doc);
        else node = std::make_shared<litehtml::el_text>(piece.text.c_str(), doc);
        element.appendChild(node);
        node->parse_styles();
    }
    // A table keeps a grid of its rows and cells, made when the page was read: the one around the
    // element (or the element itself) makes it again, so that none draws a cell that has left.
    for (auto e = element.shared_from_this(); e; e = e->parent()) {
        const auto display = e->get_display();
        if (display == litehtml::display_table || display == litehtml::display_inline_table) {
            e->init();
            break;
        }
    }
}

}  // namespace platform::web
