#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/HttpClient.h"

namespace platform {

// The one form writer (application/x-www-form-urlencoded) of the client, shared with the test
// transport and the sandbox so that both sides read exactly what the app writes.
class FormEncoder {
public:
    static constexpr const char* kContentType = "application/x-www-form-urlencoded";

    // "a=1&b=%E4%B8%AD": fields in ascending order of name (byte order), both sides escaped.
    static std::string encode(const FormFields& fields);
    // Everything but A-Z a-z 0-9 - . _ ~ becomes %XX (upper-case hex); a blank becomes %20.
    static std::string escape(std::string_view text);
    // Reads a body back into name/value pairs in body order. "+" is a blank; a malformed escape is
    // kept literally rather than dropped, so nothing the sender wrote is lost.
    static std::vector<std::pair<std::string, std::string>> decode(std::string_view body);
    static std::string unescape(std::string_view text);
    // Decimal text of an integer, the text itself otherwise.
    static std::string valueText(const FormValue& value);
};

}  // namespace platform
