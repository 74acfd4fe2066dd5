#pragma once
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A picture in memory: a cairo image surface in premultiplied ARGB32. Pictures of the app (named
// images, downloads, photos to upload) and the renderer's frames are all Bitmaps.
class Bitmap {
public:
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;  // not premultiplied
        bool operator==(const Pixel&) const = default;
    };

    // A transparent bitmap; none when a side is not positive or too large.
    static std::shared_ptr<Bitmap> create(int width, int height);
    // The most pixels a decoded picture may have (64 MB in memory). A file that declares more is
    // not decoded: a small file can declare a picture that would take gigabytes.
    static constexpr std::uint64_t kMaxDecodedPixels = 4096ull * 4096ull;

    // PNG or JPEG, told apart by their signatures; none for anything else, a corrupt file, or one
    // that declares more than kMaxDecodedPixels.
    static std::shared_ptr<Bitmap> decode(const std::vector<std::uint8_t>& bytes);
    static std::shared_ptr<Bitmap> decodePNG(const std::vector<std::uint8_t>& bytes);
    static std::shared_ptr<Bitmap> decodeJPEG(const std::vector<std::uint8_t>& bytes);
    // The most bytes a picture file may hold: it is read whole before it is decoded.
    static constexpr std::uint64_t kMaxFileBytes = 32ull * 1024 * 1024;
    // The picture in a regular file of at most kMaxFileBytes. A pipe or a device at the name is
    // refused rather than waited on, as is a folder; none for those, a larger file, or one that
    // does not decode.
    static std::shared_ptr<Bitmap> fromFile(const std::filesystem::path& path);

    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    // The pixel size a PNG or JPEG declares in its header, read without decoding it.
    static std::optional<Size> declaredSize(const std::vector<std::uint8_t>& bytes);
    // `size` shrunk to fit `within`, its aspect kept; unchanged when it fits.
    static Size fitting(Size size, Size within);
    // `size` shrunk as far as it still covers `box` on both sides, its aspect kept; unchanged when
    // it is smaller than the box on a side.
    static Size covering(Size size, Size box);
    // Decoded to fit `within` (as fitting() makes it); none as for decode().
    static std::shared_ptr<Bitmap> decode(const std::vector<std::uint8_t>& bytes, Size within);
    // Decoded at `size`, which is no larger than the picture on either side. Straight to that size
    // where the format allows: a PNG row by row, each row taken into the smaller picture as it
    // comes; a JPEG at a fraction of its size that still covers `size`, then scaled. The picture at
    // its own size is never held, but for an interlaced PNG while it decodes. None as for decode().
    static std::shared_ptr<Bitmap> decodeScaled(const std::vector<std::uint8_t>& bytes, Size size);
    // Memory its pixels take.
    std::size_t byteCount() const { return std::size_t(width_) * std::size_t(height_) * 4; }

    // Bytes of pixels of every bitmap alive in the process, on any thread; the most there were at
    // once since resetPeakLiveBytes(); and how many pixels decoding has gone through (a picture's
    // own pixels, whatever size it was decoded at). For measuring what pictures cost.
    static std::size_t liveBytes();
    static std::size_t peakLiveBytes();
    static void resetPeakLiveBytes();
    static std::uint64_t decodedPixels();

    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* surface() const { return surface_; }

    Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel p);
    void fill(double r, double g, double b, double a);
    // Draws with cairo into this bitmap; the surface is flushed and marked dirty around the call.
    void draw(const std::function<void(cairo_t*)>& painter);

    std::shared_ptr<Bitmap> copy() const;
    // Resampled to the given size (bilinear when shrinking or growing).
    std::shared_ptr<Bitmap> scaled(int width, int height) const;
    // Turned clockwise on screen by `radians` about its centre, on a canvas that holds the whole
    // turned picture; quarter turns are exact.
    std::shared_ptr<Bitmap> rotated(double radians) const;

    // Lossless either way; Fastest (for pictures of the screen taken while the app runs) takes a
    // fraction of the time for a file about a third larger.
    enum class PngEffort { Smallest, Fastest };
    std::vector<std::uint8_t> encodePNG(PngEffort effort = PngEffort::Smallest) const;
    // `quality` from 0 to 1, as the phone's JPEG representation takes it. Transparency is dropped
    // (composited over black, as the phone does).
    std::vector<std::uint8_t> encodeJPEG(double quality) const;

private:
    Bitmap(cairo_surface_t* surface);
    cairo_surface_t* surface_;
    int width_;
    int height_;
};

}  // namespace platform
