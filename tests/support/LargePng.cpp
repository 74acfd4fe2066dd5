/*
 * Writes a PNG by hand: the 8-byte signature, an IHDR chunk, one IDAT holding every row deflated
 * in a single stream, and an empty IEND. Only two distinct rows are built and fed to zlib again
 * and again, so memory stays at one row whatever the height.
 */
#include "tests/support/LargePng.h"

#include <zlib.h>

#include <vector>

namespace testing_support {
namespace {

// Most significant byte first, as PNG needs: 13 becomes 00 00 00 0D.
void putBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// The length counts only the data, while the CRC covers the four type bytes plus the data.
void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    putBigEndian(out, static_cast<std::uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string largePng(int width, int height, std::uint32_t top, std::uint32_t bottom) {
    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    // With the eight bytes of width and height this makes IHDR's 13 bytes.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, not interlaced

    // One row for each half, each made once: zlib does the rest.
    const auto rowOf = [width](std::uint32_t colour) {
        // Each row begins with filter byte 0 (left by the zeroed vector) followed by RGB triples:
        // colour 0xFF8000 gives FF 80 00 per pixel.
        std::vector<unsigned char> row(1 + std::size_t(width) * 3);
        for (int x = 0; x < width; ++x) {
            row[1 + x * 3] = static_cast<unsigned char>(colour >> 16);
            row[2 + x * 3] = static_cast<unsigned char>(colour >> 8);
            row[3 + x * 3] = static_cast<unsigned char>(colour);
        }
        return row;
    };
    const std::vector<unsigned char> upper = rowOf(top), lower = rowOf(bottom);
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::string deflated;
    std::vector<unsigned char> out(64 * 1024);
    for (int y = 0; y < height; ++y) {
        // With height 5, height / 2 is 2, so rows 0 and 1 take `top` and rows 2 to 4 take
        // `bottom`.
        const auto& row = y < height / 2 ? upper : lower;
        z.next_in = const_cast<unsigned char*>(row.data());
        z.avail_in = static_cast<uInt>(row.size());
        // Only the last row finishes the stream; earlier rows leave zlib free to hold output back.
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            deflated.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in != 0));
    }
    deflateEnd(&z);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", deflated);
    putChunk(png, "IEND", "");
    return png;
}

}  // namespace testing_support
