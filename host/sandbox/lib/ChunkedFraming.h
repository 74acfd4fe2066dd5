#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace sandbox {

// A chunked body's framing, read as its bytes pass to the HTTP library, which reads more into it
// than is there: any number its size parser takes ("0x5", " +5", "-fffffffffffffffb", "5garbage"
// are all 5), and a trailer's fields as the end of the body, so that what follows them is read as
// requests of their own. A reader in front that took the framing otherwise would find another
// request than this server. Here a size is hex digits alone, with extensions after ';'; every
// line ends in CR LF and each chunk's data in CR LF of its own; the trailer's fields are header
// fields, and are taken out of what the library sees, which takes the body's end from them.
class ChunkedFraming {
public:
    // `maxLine`: the longest size line or trailer field; `maxFields`: the trailer's fields;
    // `maxChunk`: the largest size a chunk may give, beyond which the body is too large.
    ChunkedFraming(std::size_t maxLine, std::size_t maxFields, std::uint64_t maxChunk)
        : maxLine_(maxLine), maxFields_(maxFields), maxChunk_(maxChunk) {}

    // Takes the body's next `n` bytes in place, the trailer's fields taken out; how many are
    // left, or none once the framing is broken.
    std::optional<std::size_t> filter(char* data, std::size_t n);
    // Broken by a chunk's size past `maxChunk`.
    bool tooLarge() const { return tooLarge_; }

    // A letter of a header field's name.
    static bool isTokenChar(char c);

private:
    enum class State {
        Size,
        Extension,
        SizeEnd,
        Data,
        DataCr,
        DataLf,
        FieldStart,
        Name,
        Value,
        FieldEnd,
        LastEnd,
        Done
    };
    // Reads `c` (any byte but a chunk's data); whether the library is given it. Sets `broken_`
    // when the framing breaks there.
    bool take(char c);
    // Counts a byte of the current line; false once the line is too long.
    bool lineGrows();

    std::size_t maxLine_, maxFields_;
    std::uint64_t maxChunk_;
    State state_ = State::Size;
    std::uint64_t left_ = 0;  // of the chunk being read, or its size while the size is read
    std::size_t digits_ = 0, line_ = 0, fields_ = 0;
    bool broken_ = false, tooLarge_ = false;
};

}  // namespace sandbox
