#include "platform/web/ScriptElement.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace platform::web {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The names browsers run as classic scripts; compared whole, so parameters make a type unknown.
constexpr std::array<std::string_view, 16> kJavaScriptTypes = {
    "application/ecmascript", "application/javascript", "application/x-ecmascript", "application/x-javascript",
    "text/ecmascript",        "text/javascript",        "text/javascript1.0",       "text/javascript1.1",
    "text/javascript1.2",     "text/javascript1.3",     "text/javascript1.4",       "text/javascript1.5",
    "text/jscript",           "text/livescript",        "text/x-ecmascript",        "text/x-javascript"};

}  // namespace

void ScriptElement::set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value) {
    if (name && value) attributes_[lower(name)] = value;
}

const litehtml::tchar_t* ScriptElement::get_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* def) const {
    auto found = name ? attributes_.find(lower(name)) : attributes_.end();
    return found == attributes_.end() ? def : found->second.c_str();
}

// The parser hands the script's text over in pieces (words and spaces).
bool ScriptElement::appendChild(const ptr& el) {
    if (!el) return false;
    litehtml::tstring piece;
    el->get_text(piece);
    text_ += piece;
    return true;
}

bool ScriptElement::isJavaScript() const {
    const char* type = get_attr("type");
    std::string wanted;
    if (type && !trimmed(type).empty()) {
        wanted = lower(trimmed(type));
    } else if (const char* language = get_attr("language"); language && *language) {
        wanted = "text/" + lower(language);  // what old pages wrote before there were types
    } else {
        return true;
    }
    return std::find(kJavaScriptTypes.begin(), kJavaScriptTypes.end(), wanted) != kJavaScriptTypes.end();
}

}  // namespace platform::web
