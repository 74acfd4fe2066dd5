#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Geometry.h"

namespace platform {

// Where a view shows a picture: a box of points on a screen of `screenScale` pixels a point, the
// picture either fitting inside the box (aspect fit) or covering it (every other way of scaling).
struct ShownSize {
    Size box;
    double screenScale = 1;
    bool fitsInside = false;
    // The box in pixels, rounded up.
    Bitmap::Size pixels() const;
    bool operator==(const ShownSize&) const = default;
};

// A picture as the app holds it (the phone's UIImage): a shared, immutable bitmap with a scale.
// A plain value; the empty image stands for "no picture". A named picture that does not exist is
// an empty image that still remembers the name it was asked for, so tests and the renderer can
// tell which picture a control was given.
class Image {
public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    Image() = default;

    // Looked up in the app's pictures (resources/images and any folder a host adds), by the name,
    // the name with ".png", and the "@2x" variants; the same picture while anything holds it (see
    // ImageLibrary for what the cache keeps).
    static Image named(const std::string& name);
    static Image withData(const std::vector<std::uint8_t>& bytes, double scale = 1.0);
    // Decoded for a view that shows it at `shown`, as phone image loaders keep what they show: held
    // at no more pixels than the box takes on the screen (the whole picture inside it, or covering
    // it, as `shown` says), never more than its own. Its size in points stays the picture's own, so
    // that it is laid out and placed as the whole picture would be. Any thread.
    static Image withData(const std::vector<std::uint8_t>& bytes, const ShownSize& shown);
    // Read as Bitmap::fromFile reads: only a regular file, of a bounded size, never waited on.
    static Image withContentsOfFile(const std::filesystem::path& path);
    static Image withBitmap(std::shared_ptr<const Bitmap> bitmap, double scale = 1.0);

    bool isEmpty() const { return !bitmap_; }
    const std::string& name() const { return name_; }
    std::shared_ptr<const Bitmap> bitmap() const { return bitmap_; }
    double scale() const { return scale_; }
    // Size in points (pixels divided by the scale).
    Size size() const;
    EdgeInsets capInsets() const { return capInsets_; }
    RenderingMode renderingMode() const { return renderingMode_; }

    Image resizableImageWithCapInsets(EdgeInsets insets) const;
    Image imageWithRenderingMode(RenderingMode mode) const;

    std::vector<std::uint8_t> pngRepresentation() const;
    std::vector<std::uint8_t> jpegRepresentation(double quality) const;

    // Same picture: the same bitmap (or both empty) under the same name.
    bool operator==(const Image& o) const { return bitmap_ == o.bitmap_ && name_ == o.name_; }

private:
    friend class ImageLibrary;
    std::shared_ptr<const Bitmap> bitmap_;
    std::string name_;
    double scale_ = 1.0;
    EdgeInsets capInsets_;
    RenderingMode renderingMode_ = RenderingMode::Automatic;
};

// The app's picture folders and the cache of named pictures, one per Process. As on the phone, a
// named picture is decoded once and found again while anything still shows it; of those nothing
// shows, the cache keeps the most recently asked for, up to kKeptBytes of pixels, and never one
// larger than kLargestKept (a full-screen picture lives only while it is on screen).
class ImageLibrary {
public:
    static constexpr std::size_t kKeptBytes = 2 * 1024 * 1024;
    static constexpr std::size_t kLargestKept = 512 * 1024;

    ImageLibrary();
    static std::shared_ptr<ImageLibrary> shared();
    // Folders are searched in the order added; the project's resources/images comes first.
    void addSearchPath(const std::filesystem::path& folder);
    const std::vector<std::filesystem::path>& searchPaths() const { return paths_; }
    Image named(const std::string& name);
    // The file a name resolves to, or an empty path.
    std::filesystem::path pathFor(const std::string& name, double* scale = nullptr) const;
    // Bytes of pixels the cache itself holds on to.
    std::size_t keptBytes() const { return keptBytes_; }

private:
    struct Entry {
        Image image;  // the name and scale; its bitmap is one of the two below
        std::weak_ptr<const Bitmap> shown;
        std::shared_ptr<const Bitmap> kept;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    void keep(Entry& entry, std::shared_ptr<const Bitmap> bitmap);
    void trim();

    std::vector<std::filesystem::path> paths_;
    std::unordered_map<std::string, Entry> cache_;
    std::size_t keptBytes_ = 0;
    std::uint64_t uses_ = 0;
};

}  // namespace platform
