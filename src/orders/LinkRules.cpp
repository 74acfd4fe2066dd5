/*
 * Turns server text into openable URLs: a dialler URL built from a number's dialable characters,
 * and a test that a link is plain http or https with no spaces or control characters.
 */
#include "orders/LinkRules.h"

#include <cctype>

std::optional<std::string> LinkRules::telURL(std::string_view number) {
    std::string digits;
    for (char c : number) {
        if (std::isdigit(static_cast<unsigned char>(c)) || std::string_view("+*#,;-").find(c) != std::string_view::npos)
            digits.push_back(c);
    }
    if (digits.empty()) return std::nullopt;
    return "tel://" + digits;
}

bool LinkRules::isWebLink(std::string_view url) {
    auto hasScheme = [url](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    if (!hasScheme("http://") && !hasScheme("https://")) return false;
    // Any byte up to 0x20, which covers spaces and control characters, or 0x7f refuses the link.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}
