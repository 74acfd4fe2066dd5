#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the two hand-built multipart uploads share: keeping outside text from ending a header or
// opening a part of its own, and reading the answer as text.
class MultipartFormData {
public:
    // A name for `name="..."` or `filename="..."`: the quote, CR and LF become %22, %0D and %0A
    // (the browsers' form encoding), so the name cannot close its parameter or start a line.
    static std::string escapedName(std::string_view name);

    // `preferred`, or when "--" + preferred occurs in one of the contents, the first of
    // preferred + "-1", "-2" ... that occurs in none: a part holding its boundary line would be read
    // by the server as the end of that part and the start of another.
    static std::string boundaryFor(const std::string& preferred, const std::vector<std::string_view>& contents);

    // The body as UTF-8 text, or none when it is not well-formed UTF-8 (as the phone's string
    // decoding refuses it).
    static std::optional<std::string> utf8Text(const std::string& bytes);
};
