/*
 * Checks an HTTP/1.1 chunked body one byte or one data run at a time and compacts it in place for
 * the library that reads it after. `filter` walks the buffer and hands chunk data across in runs
 * counted down by `left_`. Every other byte goes through `take`, a state machine that checks the
 * size lines, the CR LF after each chunk's data and the trailer, and decides whether the library
 * sees that byte. Trailer field bytes are dropped, so the library sees only "0\r\n\r\n" at the
 * end. Once `broken_` is set the framing stays broken, and `filter` reports each later call as
 * broken.
 */
#include "host/sandbox/lib/ChunkedFraming.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace sandbox {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What a field's value or an extension may hold: no control character but a tab, so no CR or LF
// of its own.
bool isTextChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == '\t' || (u >= 0x20 && u != 0x7f);
}

}  // namespace

bool ChunkedFraming::isTokenChar(char c) {
    static constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           kMarks.find(c) != std::string_view::npos;
}

bool ChunkedFraming::lineGrows() { return ++line_ <= maxLine_; }

bool ChunkedFraming::take(char c) {
    auto fail = [this] {
        broken_ = true;
        return false;
    };
    switch (state_) {
        // A size line is hex digits, then either ';' and an extension or CR. Any other byte fails,
        // and so does a line with no digits.
        case State::Size:
            if (const int digit = hexDigit(c); digit >= 0) {
                if (!lineGrows()) return fail();
                ++digits_;
                // The size is built one digit at a time and checked after each digit. With
                // `maxChunk` 16, "1a" gives 1 after '1', then 1*16+10 = 26 after 'a', which fails
                // as too large.
                left_ = left_ * 16 + static_cast<std::uint64_t>(digit);
                if (left_ > maxChunk_) {
                    tooLarge_ = true;
                    return fail();
                }
                return true;
            }
            // Reached only by a byte that is not a hex digit. Requiring at least one digit rejects
            // a line that is just ";x" or "\r".
            if (digits_ == 0) return fail();
            if (c == ';') state_ = State::Extension;
            else if (c == '\r') state_ = State::SizeEnd;
            else return fail();
            if (!lineGrows()) return fail();
            return true;
        case State::Extension:
            if (c == '\r') state_ = State::SizeEnd;
            else if (!isTextChar(c)) return fail();
            if (!lineGrows()) return fail();
            return true;
        case State::SizeEnd:
            if (c != '\n') return fail();
            // The line count restarts for the next line. A zero size means the last chunk, so the
            // trailer comes next instead of data.
            line_ = 0;
            state_ = left_ == 0 ? State::FieldStart : State::Data;
            return true;
        case State::Data:  // taken a run at a time in filter()
            return true;
        case State::DataCr:
            if (c != '\r') return fail();
            state_ = State::DataLf;
            return true;
        case State::DataLf:
            if (c != '\n') return fail();
            // `left_` is already 0 here because the data run counted it down. Clearing `digits_`
            // is enough to start the next size line.
            state_ = State::Size;
            digits_ = 0;
            return true;
        case State::FieldStart:
            // The empty line ends the trailer: the library is given it alone.
            if (c == '\r') {
                state_ = State::LastEnd;
                return true;
            }
            // A line that begins with a space or a tab would fold into the field before it.
            if (!isTokenChar(c) || ++fields_ > maxFields_) return fail();
            // The field's first byte counts as the line's first byte, because `lineGrows` is not
            // called for it.
            line_ = 1;
            state_ = State::Name;
            // Trailer bytes return false, so `filter` drops them from what the library sees.
            return false;
        case State::Name:
            if (c == ':') state_ = State::Value;
            else if (!isTokenChar(c)) return fail();
            if (!lineGrows()) return fail();
            return false;
        case State::Value:
            if (c == '\r') state_ = State::FieldEnd;
            else if (!isTextChar(c)) return fail();
            if (!lineGrows()) return fail();
            return false;
        case State::FieldEnd:
            if (c != '\n') return fail();
            state_ = State::FieldStart;
            return false;
        case State::LastEnd:
            if (c != '\n') return fail();
            // After the final LF the body is over. From then on every byte passes unchanged, since
            // it belongs to whatever follows the body.
            state_ = State::Done;
            return true;
        case State::Done: return true;
    }
    return fail();
}

std::optional<std::size_t> ChunkedFraming::filter(char* data, std::size_t n) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n;) {
        if (state_ == State::Data) {
            // Takes as much of the chunk as this buffer holds. The result is at most `n - i`, so
            // the cast to `size_t` cannot truncate.
            const auto run = static_cast<std::size_t>(std::min<std::uint64_t>(left_, n - i));
            // `kept` never passes `i`, so bytes only move toward the front. Once a trailer byte
            // has been dropped, later data shifts down by the number of bytes dropped.
            if (kept != i) std::memmove(data + kept, data + i, run);
            kept += run;
            i += run;
            left_ -= run;
            if (left_ == 0) state_ = State::DataCr;
            continue;
        }
        const char c = data[i++];
        if (take(c)) data[kept++] = c;
        // Returns at the failing byte, so the buffer may already be partly rewritten. The caller
        // gets no count to use.
        if (broken_) return std::nullopt;
    }
    return kept;
}

}  // namespace sandbox
