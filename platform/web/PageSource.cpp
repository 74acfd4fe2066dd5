#include "platform/web/PageSource.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Text.h"

namespace platform::web {
namespace {

constexpr std::array<std::string_view, 14> kVoid = {"area", "base", "br", "col", "embed", "hr", "img",
                                                    "input", "link", "meta", "param", "source", "track", "wbr"};
// Their content is text up to their own end tag, whatever it looks like.
constexpr std::array<std::string_view, 9> kRawText = {"script", "style", "textarea", "title", "xmp",
                                                      "iframe", "noembed", "noframes", "noscript"};
// A second one closes the first.
constexpr std::array<std::string_view, 9> kSelfClosing = {"p", "li", "dt", "dd", "option", "tr", "td", "th", "rt"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_'; }

// The end of a tag that starts at `at` (past its '>'), skipping quoted attribute values.
std::size_t tagEnd(std::string_view html, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at; i < html.size(); ++i) {
        char c = html[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return html.size();
}

// Where the end tag `</name` of a raw-text element starts, case folded.
std::size_t rawTextEnd(std::string_view html, std::size_t from, std::string_view name) {
    for (std::size_t i = html.find("</", from); i != std::string_view::npos; i = html.find("</", i + 2)) {
        if (i + 2 + name.size() > html.size()) break;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(html[i + 2 + k])) == name[k];
        if (same) return i;
    }
    return html.size();
}

}  // namespace

int nestingDepth(std::string_view html, int limit) {
    std::vector<std::string> open;
    std::unordered_map<std::string, int> openCount;
    int deepest = 0;
    std::size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        if (html.compare(i, 4, "<!--") == 0) {
            auto end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        bool closing = i + 1 < html.size() && html[i + 1] == '/';
        std::size_t nameStart = i + (closing ? 2 : 1);
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && isNameChar(html[nameEnd])) ++nameEnd;
        if (nameEnd == nameStart || !std::isalpha(static_cast<unsigned char>(html[nameStart]))) {
            i = nameStart;  // "<" as text, or "<!DOCTYPE", "<?...": no element
            continue;
        }
        std::string name(html.substr(nameStart, nameEnd - nameStart));
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        i = tagEnd(html, nameEnd);
        if (closing) {
            if (openCount[name] == 0) continue;  // a stray end tag closes nothing
            while (!open.empty()) {
                std::string top = std::move(open.back());
                open.pop_back();
                --openCount[top];
                if (top == name) break;
            }
            continue;
        }
        if (among(kVoid, name)) continue;
        if (among(kSelfClosing, name) && !open.empty() && open.back() == name) {
            open.pop_back();
            --openCount[name];
        }
        open.push_back(name);
        ++openCount[name];
        deepest = std::max(deepest, static_cast<int>(open.size()));
        if (deepest > limit) return limit + 1;
        if (among(kRawText, name)) i = rawTextEnd(html, i, name);
    }
    return deepest;
}

PageSource preparePage(std::string_view bytes) {
    PageSource page;
    page.text = validUtf8(bytes);
    if (page.text.find('\0') != std::string::npos) page.text = replaceOccurrences(page.text, std::string_view("\0", 1), "\xEF\xBF\xBD");
    // html, head and body may be implied around what the page wrote.
    if (nestingDepth(page.text, kMaxNesting) > kMaxNesting - 3) {
        page.error = "the page nests its elements too deeply";
        page.text.clear();
    }
    return page;
}

}  // namespace platform::web
