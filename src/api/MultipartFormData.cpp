/*
 * Helpers shared by the hand-built multipart bodies: escaping names placed in quoted header
 * parameters, choosing a boundary absent from the content, and accepting a reply only as
 * well-formed UTF-8.
 */
#include "api/MultipartFormData.h"

#include <unicode/ustring.h>

std::string MultipartFormData::escapedName(std::string_view name) {
    std::string escaped;
    escaped.reserve(name.size());
    for (char c : name) {
        switch (c) {
            case '"': escaped += "%22"; break;
            case '\r': escaped += "%0D"; break;
            case '\n': escaped += "%0A"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string MultipartFormData::boundaryFor(const std::string& preferred, const std::vector<std::string_view>& contents) {
    const auto occurs = [&contents](const std::string& boundary) {
        const std::string line = "--" + boundary;
        for (std::string_view content : contents) {
            if (content.find(line) != std::string_view::npos) return true;
        }
        return false;
    };
    std::string boundary = preferred;
    // Candidates run "X", "X-1", "X-2" and so on; finite contents hold only finitely many of them,
    // so the loop ends.
    for (unsigned attempt = 1; occurs(boundary); ++attempt) boundary = preferred + "-" + std::to_string(attempt);
    return boundary;
}

std::optional<std::string> MultipartFormData::utf8Text(const std::string& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // A preflight with no output buffer only validates: the expected overflow or not-terminated
    // warning is reset, and any other failure, such as an invalid byte, refuses the body.
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING) status = U_ZERO_ERROR;
    if (U_FAILURE(status)) return std::nullopt;
    return bytes;
}
