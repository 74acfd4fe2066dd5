/*
 * Parses addresses into scheme, host and port, keeping where the host and port sit in the text so
 * they can be replaced there. On top of that it decides which addresses are loopback, which are
 * permitted and whether two share an origin. Those checks all go through split(), so an address it
 * cannot read is never loopback, permitted or of the same origin.
 */
#include "platform/foundation/AddressRule.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

void lower(std::string& text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string effectivePort(const AddressRule::Parts& parts) {
    if (!parts.port.empty()) return parts.port;
    return parts.scheme == "https" ? "443" : parts.scheme == "http" ? "80" : "";
}

}  // namespace

std::string AddressRule::schemeOf(const std::string& url) {
    auto colon = url.find(':');
    // A colon at the very start means there is no scheme.
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    lower(scheme);
    return scheme;
}

std::optional<AddressRule::Parts> AddressRule::split(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    Parts parts;
    parts.scheme = url.substr(0, colon);
    lower(parts.scheme);
    std::size_t begin = colon + 3;
    // The authority ends at the first '/', '?' or '#'; text before its last '@' is dropped, and
    // begin moves along so positions stay those of the full text.
    std::size_t end = url.find_first_of("/?#", begin);
    if (end == std::string::npos) end = url.size();
    std::string authority = url.substr(begin, end - begin);
    if (auto at = authority.rfind('@'); at != std::string::npos) {
        begin += at + 1;
        authority = authority.substr(at + 1);
    }
    parts.hostBegin = begin;
    std::size_t hostLength = authority.size();
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        parts.host = authority.substr(1, close - 1);
        hostLength = close + 1;
    } else {
        // find gives npos when there is no colon, and min then makes the whole authority the host.
        hostLength = std::min(authority.find(':'), authority.size());
        parts.host = authority.substr(0, hostLength);
    }
    parts.hostEnd = begin + hostLength;
    parts.portBegin = parts.portEnd = parts.hostEnd;
    if (hostLength < authority.size() && authority[hostLength] == ':') {
        parts.portEnd = end;
        parts.port = authority.substr(hostLength + 1);
    }
    if (parts.host.empty()) return std::nullopt;
    lower(parts.host);
    return parts;
}

bool AddressRule::isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8 written as a dotted quad.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

bool AddressRule::isLoopback(const std::string& url) {
    auto parts = split(url);
    return parts && (parts->scheme == "http" || parts->scheme == "https") && isLoopbackHost(parts->host);
}

bool AddressRule::isPermitted(const std::string& url) {
    auto parts = split(url);
    if (!parts) return false;
    // Any other scheme, such as "ftp", is refused.
    return parts->scheme == "https" || (parts->scheme == "http" && isLoopbackHost(parts->host));
}

bool AddressRule::sameOrigin(const std::string& a, const std::string& b) {
    auto first = split(a), second = split(b);
    return first && second && first->scheme == second->scheme && first->host == second->host &&
           effectivePort(*first) == effectivePort(*second);
}

}  // namespace platform
