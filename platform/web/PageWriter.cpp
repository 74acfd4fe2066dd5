#include "platform/web/PageWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/web/StyleBounds.h"
#include "platform/web/TextRuns.h"

namespace platform::web {
namespace {

// Read as text up to their own end tag, which such a text cannot hold.
bool isRawText(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_NOFRAMES: return true;
        default: return false;
    }
}

bool isVoid(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_AREA:
        case GUMBO_TAG_BASE:
        case GUMBO_TAG_BASEFONT:
        case GUMBO_TAG_BGSOUND:
        case GUMBO_TAG_BR:
        case GUMBO_TAG_COL:
        case GUMBO_TAG_EMBED:
        case GUMBO_TAG_FRAME:
        case GUMBO_TAG_HR:
        case GUMBO_TAG_IMG:
        case GUMBO_TAG_INPUT:
        case GUMBO_TAG_KEYGEN:
        case GUMBO_TAG_LINK:
        case GUMBO_TAG_META:
        case GUMBO_TAG_PARAM:
        case GUMBO_TAG_SOURCE:
        case GUMBO_TAG_TRACK:
        case GUMBO_TAG_WBR: return true;
        default: return false;
    }
}

bool isPlainName(std::string_view name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.'))
            return false;
    return true;
}

// How an element's text is written: as it is (raw text, which ends only at its end tag), escaped
// (text the parser reads without markup, where a comment would show), or escaped with its long
// words cut.
enum class TextMode { Raw, Escaped, Markup };

TextMode textModeOf(const GumboElement& e) {
    if (e.tag_namespace != GUMBO_NAMESPACE_HTML) return TextMode::Markup;
    if (isRawText(e.tag)) return TextMode::Raw;
    if (e.tag == GUMBO_TAG_TITLE || e.tag == GUMBO_TAG_TEXTAREA) return TextMode::Escaped;
    return TextMode::Markup;
}

class Writer {
public:
    std::string out;
    StyleLoad styles;

    void document(const GumboNode* node) {
        const GumboDocument& doc = node->v.document;
        // The doctype only sets the parse's mode, which decides how tables close paragraphs.
        if (doc.doc_type_quirks_mode == GUMBO_DOCTYPE_NO_QUIRKS) out += "<!DOCTYPE html>";
        else if (doc.doc_type_quirks_mode == GUMBO_DOCTYPE_LIMITED_QUIRKS)
            out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"\">";
        children(&doc.children, TextMode::Markup);
    }

private:
    void children(const GumboVector* list, TextMode mode) {
        for (unsigned i = 0; i < list->length; ++i) node(static_cast<const GumboNode*>(list->data[i]), mode);
    }

    void node(const GumboNode* node, TextMode mode) {
        switch (node->type) {
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: return element(node);
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                if (mode == TextMode::Raw) out += node->v.text.text;
                else if (mode == TextMode::Escaped) escaped(node->v.text.text, false);
                else cutText(node->v.text.text);
                return;
            default: return;  // comments and the document itself
        }
    }

    void element(const GumboNode* node) {
        const GumboElement& e = node->v.element;
        std::string name = tagName(e);
        if (e.tag == GUMBO_TAG_PLAINTEXT) name = "pre";  // its text runs to the end of the page: no end tag
        out += '<';
        out += name;
        for (unsigned i = 0; i < e.attributes.length; ++i)
            attribute(*static_cast<const GumboAttribute*>(e.attributes.data[i]));
        out += '>';
        if (isVoid(e.tag) && e.tag_namespace == GUMBO_NAMESPACE_HTML) return;
        if (e.tag == GUMBO_TAG_STYLE) {
            std::string css;
            for (unsigned i = 0; i < e.children.length; ++i) {
                const auto* child = static_cast<const GumboNode*>(e.children.data[i]);
                if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE) css += child->v.text.text;
            }
            // A sheet for one medium is read against a media query, as an @media rule's rules are.
            const GumboAttribute* media = gumbo_get_attribute(&e.attributes, "media");
            if (media && media->value && *media->value) ++styles.mediaRules;
            out += boundedStyle(readableStyleSheet(css, styles));
        } else {
            // The parser drops a newline right after these start tags: a text that began with one had two.
            bool dropsNewline = e.tag == GUMBO_TAG_PRE || e.tag == GUMBO_TAG_TEXTAREA || e.tag == GUMBO_TAG_LISTING;
            if (dropsNewline && e.children.length > 0) {
                const auto* first = static_cast<const GumboNode*>(e.children.data[0]);
                bool text = first->type == GUMBO_NODE_TEXT || first->type == GUMBO_NODE_WHITESPACE;
                if (text && first->v.text.text[0] == '\n') out += '\n';
            }
            children(&e.children, textModeOf(e));
        }
        out += "</";
        out += name;
        out += '>';
    }

    static std::string tagName(const GumboElement& e) {
        if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
        GumboStringPiece piece = e.original_tag;
        gumbo_tag_from_original_text(&piece);
        std::string name(piece.data ? piece.data : "", piece.data ? piece.length : 0);
        for (auto& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) c = '-';
        }
        if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name.insert(0, "x");
        return name;
    }

    void attribute(const GumboAttribute& a) {
        std::string_view name = a.name ? a.name : "";
        if (!isPlainName(name)) return;
        std::string_view value = a.value ? a.value : "";
        out += ' ';
        out += name;
        out += "=\"";
        escaped(boundedAttribute(name, value), true);
        out += '"';
    }

    // The engine's parser makes a text node of each run between two comments: a word longer than a
    // piece may hold goes to it in parts (TextRuns.h).
    void cutText(std::string_view text) {
        std::size_t from = 0;
        cutRuns(text, [&](std::string_view piece, bool, bool cut) {
            if (!cut) return;
            const auto at = static_cast<std::size_t>(piece.data() - text.data());
            escaped(text.substr(from, at - from), false);
            out += "<!---->";
            from = at;
        });
        escaped(text.substr(from), false);
    }

    void escaped(std::string_view text, bool attribute) {
        const char* special = attribute ? "&\"" : "&<>";
        for (std::size_t from = 0; from < text.size();) {
            std::size_t at = text.find_first_of(special, from);
            out.append(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
            if (at == std::string_view::npos) break;
            switch (text[at]) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                default: out += "&quot;"; break;
            }
            from = at + 1;
        }
    }
};

}  // namespace

std::string writePage(const GumboNode* document, std::size_t sizeHint, StyleLoad* styles) {
    Writer writer;
    writer.out.reserve(sizeHint + sizeHint / 4);
    if (document && document->type == GUMBO_NODE_DOCUMENT) writer.document(document);
    if (styles) *styles = writer.styles;
    return std::move(writer.out);
}

}  // namespace platform::web
