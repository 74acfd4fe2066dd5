/*
 * Checks that PushLineReader cuts a byte stream into lines however the stream is split into
 * pieces. It must drop only the lines longer than its limit and count each one it drops. It must
 * also hold no more than the limit while a line feed never comes. The read helper feeds a stream
 * piece by piece and collects every line the reader hands back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/PushLineReader.h"

using platform::PushLineReader;

namespace {

// Feeds `stream` in pieces of `piece` bytes; the lines that came out.
std::vector<std::string> read(PushLineReader& reader, const std::string& stream, std::size_t piece) {
    std::vector<std::string> lines;
    // The last piece may be shorter, because substr stops at the end: a 10-byte stream in pieces
    // of 3 goes in as 3, 3, 3 and 1 bytes.
    for (std::size_t at = 0; at < stream.size(); at += piece)
        reader.feed(std::string_view(stream).substr(at, piece), [&](std::string line) { lines.push_back(line); });
    return lines;
}

}  // namespace

TEST(PushLineReader, CutsLinesAnyHowTheStreamIsPiecedAndDropsOnlyTheOverlongOnes) {
    const std::string overlong(20, 'x');
    struct Case {
        const char* name;
        std::string stream;
        std::vector<std::string> lines;
        std::size_t dropped;
    };
    // The limit is 16, and the cases pin down its edges. Sixteen bytes before a bare line feed are
    // kept, but sixteen bytes before "\r\n" are dropped, so the \r counts toward the length. An
    // empty line between two line feeds yields nothing.
    const std::vector<Case> cases = {
        {"plain and crlf", "{\"a\":1}\n\n{\"b\":2}\r\n", {"{\"a\":1}", "{\"b\":2}"}, 0},
        {"no line feed yet", "{\"a\":1}\n{\"b\"", {"{\"a\":1}"}, 0},
        {"at the limit", std::string(16, 'y') + "\n", {std::string(16, 'y')}, 0},
        {"overlong between good ones", "a\n" + overlong + "\nb\n", {"a", "b"}, 1},
        {"overlong with its \\r", std::string(16, 'z') + "\r\nc\n", {"c"}, 1},
        {"two overlong in a row", overlong + "\n" + overlong + "\nd\n", {"d"}, 2},
    };
    for (const auto& c : cases) {
        // Pieces of 1, 3 and 7 bytes, and the whole stream at once, cut each line and each "\r\n"
        // at many different places.
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, c.stream.size()}) {
            // A fresh reader for each run, so that dropped() counts only that run's lines.
            PushLineReader reader(16);
            EXPECT_EQ(read(reader, c.stream, piece), c.lines) << c.name << ", pieces of " << piece;
            EXPECT_EQ(reader.dropped(), c.dropped) << c.name << ", pieces of " << piece;
        }
    }
}

TEST(PushLineReader, AStreamThatNeverEndsALineHoldsNoMoreThanTheLimit) {
    PushLineReader reader(64 * 1024);
    const std::string piece(4096, '{');
    std::size_t most = 0;
    // 4096 pieces of 4096 bytes each make 16 MiB, many times the 64 KiB limit.
    for (int i = 0; i < 4096; ++i) {  // 16 MB without a line feed
        reader.feed(piece, [](std::string) { ADD_FAILURE() << "no line was complete"; });
        most = std::max(most, reader.pending());
    }
    EXPECT_LE(most, 64u * 1024);
    std::vector<std::string> lines;
    // The leading line feed ends the overlong line, which is dropped, and the line after it comes
    // out whole.
    reader.feed("\n{\"type\":\"publish\"}\n", [&](std::string line) { lines.push_back(line); });
    EXPECT_EQ(lines, std::vector<std::string>{"{\"type\":\"publish\"}"});
}
