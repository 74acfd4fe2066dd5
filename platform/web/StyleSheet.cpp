#include "platform/web/StyleSheet.h"

#include <algorithm>
#include <cctype>

#include "platform/web/HtmlText.h"

namespace platform::web {
namespace {

// As the engine's parser takes comments out: the first "/*" to the next "*/" goes, and the search
// starts again where it went, so that a "/" before and a "*" after make a new one.
std::string withoutComments(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    for (std::size_t i = 0; i < css.size(); ++i) {
        if (css[i] == '*' && !out.empty() && out.back() == '/') {
            out.pop_back();
            const std::size_t end = css.find("*/", i + 1);
            if (end == std::string_view::npos) break;
            i = end + 1;
            continue;
        }
        out += css[i];
    }
    return out;
}

bool isCssSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isCssSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isCssSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Past the string that starts at `at`: its closing quote, a line's end (where a string ends unclosed)
// or the sheet's.
std::size_t pastString(std::string_view css, std::size_t at) {
    const char quote = css[at];
    std::size_t i = at + 1;
    while (i < css.size() && css[i] != quote && css[i] != '\n') i += css[i] == '\\' ? 2 : 1;
    return std::min(css.size(), i + 1);
}

// The first of `stops` at `from` or after, outside strings and past blocks in braces (whose
// braces are not stops); the sheet's end when there is none.
std::size_t findOutside(std::string_view css, std::size_t from, std::string_view stops) {
    int braces = 0;
    for (std::size_t i = from; i < css.size();) {
        const char c = css[i];
        if (braces == 0 && stops.find(c) != std::string_view::npos) return i;
        if (c == '"' || c == '\'') {
            i = pastString(css, i);
            continue;
        }
        if (c == '{') ++braces;
        else if (c == '}') --braces;
        ++i;
        if (braces < 0) return i - 1;  // the block around it ends here
    }
    return css.size();
}

bool holdsBrace(std::string_view text) { return text.find_first_of("{}") != std::string_view::npos; }

// The selector's compound selectors as the engine splits it (at spaces and > + ~, outside
// brackets), counted at every such split, inside brackets too: never fewer than the engine's.
int stepsOf(std::string_view selector) {
    int steps = 0;
    bool inCompound = false;
    for (char c : selector) {
        const bool split = c == ' ' || c == '\t' || c == '>' || c == '+' || c == '~';
        if (!split && !inCompound) ++steps;
        inCompound = !split;
    }
    return steps;
}

int nestingOf(std::string_view selector) {
    int parens = 0, brackets = 0, deepest = 0;
    for (char c : selector) {
        if (c == '(') ++parens;
        else if (c == ')') parens = std::max(0, parens - 1);
        else if (c == '[') ++brackets;
        else if (c == ']') brackets = std::max(0, brackets - 1);
        deepest = std::max({deepest, parens, brackets});
    }
    return deepest;
}

class Reader {
public:
    Reader(std::string_view css, StyleLoad& load) : css_(css), load_(load) {}

    std::string read() {
        std::size_t at = 0;
        rules(at, 0);
        return std::move(out_);
    }

private:
    // Rules up to the end of the sheet or of the block around them (at its closing brace).
    void rules(std::size_t& at, int depth) {
        while (true) {
            while (at < css_.size() && isCssSpace(css_[at])) ++at;
            if (at >= css_.size()) return;
            if (css_[at] == '}') {
                if (depth > 0) return;
                ++at;  // a stray one
            } else if (css_[at] == '@') {
                atRule(at, depth);
            } else {
                rule(at);
            }
        }
    }

    // The block whose opening brace is at `open`, without its braces; `at` past its end. None for
    // a block left open, which the engine never reads.
    std::optional<std::string_view> block(std::size_t open, std::size_t& at) {
        const std::size_t close = findOutside(css_, open + 1, "}");
        at = std::min(css_.size(), close + 1);
        if (close >= css_.size()) return std::nullopt;
        return css_.substr(open + 1, close - open - 1);
    }

    void rule(std::size_t& at) {
        const std::size_t open = findOutside(css_, at, "{}");
        const std::string_view prelude = trimmed(css_.substr(at, open - at));
        if (open >= css_.size() || css_[open] == '}') {  // no block: nothing the engine keeps
            at = open;
            return;
        }
        const auto body = block(open, at);
        if (!body || prelude.empty() || holdsBrace(prelude)) return;
        std::string declarations;
        for (std::size_t from = 0; from < body->size();) {
            const std::size_t end = findOutside(*body, from, ";");
            const std::string_view declaration = trimmed(body->substr(from, end - from));
            if (!declaration.empty() && !holdsBrace(declaration)) {
                if (!declarations.empty()) declarations += ';';
                declarations += declaration;
            }
            from = end + 1;
        }
        count(prelude, declarations.size());
        out_ += prelude;
        out_ += '{';
        out_ += declarations;
        out_ += '}';
    }

    // The engine splits a rule's selectors at commas outside double quotes: each comma counts, and
    // each selector is measured as that split makes it, so that neither is found short.
    void count(std::string_view prelude, std::size_t declarationBytes) {
        const auto selectors = static_cast<std::size_t>(std::count(prelude.begin(), prelude.end(), ',')) + 1;
        load_.selectors += selectors;
        load_.keptBytes += selectors * declarationBytes;
        for (std::size_t from = 0; from <= prelude.size();) {
            std::size_t end = from;
            while (end < prelude.size() && prelude[end] != ',') {
                if (prelude[end] == '"') {
                    const std::size_t quote = prelude.find('"', end + 1);
                    end = quote == std::string_view::npos ? prelude.size() : quote + 1;
                } else {
                    ++end;
                }
            }
            const std::string_view selector = prelude.substr(from, end - from);
            load_.longestSelector = std::max(load_.longestSelector, stepsOf(selector));
            load_.deepestSelector = std::max(load_.deepestSelector, nestingOf(selector));
            from = end + 1;
        }
    }

    void atRule(std::size_t& at, int depth) {
        std::size_t nameEnd = at + 1;
        while (nameEnd < css_.size() &&
               (std::isalnum(static_cast<unsigned char>(css_[nameEnd])) || css_[nameEnd] == '-'))
            ++nameEnd;
        const std::string name = asciiLower(css_.substr(at + 1, nameEnd - at - 1));
        const std::size_t end = findOutside(css_, nameEnd, ";{}");
        const std::string_view prelude = trimmed(css_.substr(nameEnd, end - nameEnd));
        if (end >= css_.size() || css_[end] != '{') {  // a statement (@import, @charset): nothing to keep
            at = end < css_.size() && css_[end] == ';' ? end + 1 : end;
            return;
        }
        if (name != "media" || holdsBrace(prelude) || prelude.find(';') != std::string_view::npos) {
            block(end, at);
            return;
        }
        ++load_.mediaRules;
        load_.deepestMedia = std::max(load_.deepestMedia, depth + 1);
        if (depth + 1 > kMaxMediaNesting) {  // refused: read no deeper
            block(end, at);
            return;
        }
        out_ += "@media ";
        out_ += prelude;
        out_ += '{';
        at = end + 1;
        rules(at, depth + 1);
        if (at < css_.size()) ++at;  // its closing brace
        out_ += '}';
    }

    std::string_view css_;
    StyleLoad& load_;
    std::string out_;
};

}  // namespace

std::optional<StyleRefusal> refusalOf(const StyleLoad& load) {
    if (load.longestSelector > kMaxSelectorSteps) return StyleRefusal{"the page's styles have a selector too long"};
    if (load.deepestSelector > kMaxSelectorNesting) return StyleRefusal{"the page's styles nest a selector too deeply"};
    if (load.deepestMedia > kMaxMediaNesting) return StyleRefusal{"the page's styles nest @media rules too deeply"};
    if (load.mediaRules > kMaxMediaRules) return StyleRefusal{"the page's styles have too many @media rules", true};
    if (load.keptBytes > kMaxKeptStyleBytes) return StyleRefusal{"the page's style rules are too large", true};
    return std::nullopt;
}

std::string readableStyleSheet(std::string_view css, StyleLoad& load) {
    const std::string text = withoutComments(css);
    return Reader(text, load).read();
}

}  // namespace platform::web
