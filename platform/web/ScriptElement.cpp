#include "platform/web/ScriptElement.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/foundation/Text.h"
#include "platform/web/HtmlText.h"

namespace platform::web {
namespace {

// The names browsers run as classic scripts; compared whole, so parameters make a type unknown.
constexpr std::array<std::string_view, 16> kJavaScriptTypes = {
    "application/ecmascript", "application/javascript", "application/x-ecmascript", "application/x-javascript",
    "text/ecmascript",        "text/javascript",        "text/javascript1.0",       "text/javascript1.1",
    "text/javascript1.2",     "text/javascript1.3",     "text/javascript1.4",       "text/javascript1.5",
    "text/jscript",           "text/livescript",        "text/x-ecmascript",        "text/x-javascript"};

}  // namespace

void ScriptElement::set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value) {
    if (name && value) attributes_[asciiLower(name)] = value;
}

const litehtml::tchar_t* ScriptElement::get_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* def) const {
    auto found = name ? attributes_.find(asciiLower(name)) : attributes_.end();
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
    if (std::string trimmed = type ? trimCharacters(type, kHtmlSpaces) : ""; !trimmed.empty()) {
        wanted = asciiLower(trimmed);
    } else if (const char* language = get_attr("language"); language && *language) {
        wanted = "text/" + asciiLower(language);  // what old pages wrote before there were types
    } else {
        return true;
    }
    return std::find(kJavaScriptTypes.begin(), kJavaScriptTypes.end(), wanted) != kJavaScriptTypes.end();
}

}  // namespace platform::web
