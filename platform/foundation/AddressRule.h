#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Which addresses the app may talk to: https, or plain http to this machine (127.0.0.0/8, ::1,
// localhost). The settings' addresses, every request, every redirect and every picture or page
// address from the server are held to it, so that nothing a courier sends crosses the network
// in the clear.
class AddressRule {
public:
    struct Parts {
        std::string scheme;                      // lower case
        std::string host;                        // lower case, without brackets for IPv6
        std::size_t hostBegin = 0, hostEnd = 0;  // the host's place in the text, brackets included
        std::size_t portBegin = 0, portEnd = 0;  // ":port" including the colon; empty when none
        std::string port;                        // the port as written; "" when none is
    };

    // The scheme an address begins with, in lower case ("tel", "https"); empty when it has none.
    static std::string schemeOf(const std::string& url);
    // "scheme://[user@]host[:port][/...]"; none without a scheme or a host.
    static std::optional<Parts> split(const std::string& url);
    static bool isLoopbackHost(const std::string& host);
    // An http(s) address whose host is loopback.
    static bool isLoopback(const std::string& url);
    // https anywhere, http only to loopback; nothing else.
    static bool isPermitted(const std::string& url);
    // Same scheme, host and port (a missing port is the scheme's own).
    static bool sameOrigin(const std::string& a, const std::string& b);
};

}  // namespace platform
