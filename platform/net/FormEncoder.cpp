/*
 * Writes and reads application/x-www-form-urlencoded text. encode walks the sorted fields, turns
 * each value into text and percent-escapes both name and value. decode splits a body on '&' and
 * then on the first '=', and unescapes each part. Escaping works byte by byte and keeps only the
 * unreserved set, so non-ASCII text goes out as its raw bytes. Unescaping also reads '+' as a
 * blank, which escape itself never writes.
 */
#include "platform/net/FormEncoder.h"

namespace platform {

namespace {
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Returns -1 for anything that is not a hex digit, in either case; unescape uses this to tell a
// malformed escape from a real one.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

std::string FormEncoder::valueText(const FormValue& value) {
    if (auto* text = std::get_if<std::string>(&value)) return *text;
    return std::to_string(std::get<long long>(value));
}

std::string FormEncoder::escape(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Each byte grows to at most three characters, so this reserve covers the worst case.
    out.reserve(text.size() * 3);
    // Reading each byte as unsigned char keeps bytes above 0x7F positive, so 0xE4 indexes kHex as
    // 14 and 4 and comes out as %E4.
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string FormEncoder::encode(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // A separator goes before every pair but the first; an empty map gives an empty string.
        if (!out.empty()) out.push_back('&');
        out += escape(name);
        out.push_back('=');
        out += escape(valueText(value));
    }
    return out;
}

std::string FormEncoder::unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // A complete escape needs two hex digits after '%': "%2B" gives '+', while a "%2" at
            // the very end or "%zz" falls through and is copied as is.
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> FormEncoder::decode(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    // The <= lets the piece after the last '&' be read. Empty pieces, as in "a=1&&b" or after a
    // trailing '&', are skipped, and a piece without '=' gets an empty value.
    while (start <= body.size()) {
        auto end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        auto pair = body.substr(start, end - start);
        if (!pair.empty()) {
            auto eq = pair.find('=');
            if (eq == std::string_view::npos) out.emplace_back(unescape(pair), "");
            else out.emplace_back(unescape(pair.substr(0, eq)), unescape(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return out;
}

}  // namespace platform
