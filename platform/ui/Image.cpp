/*
 * Builds Image values from names, bytes, files or bitmaps, and runs the per-process ImageLibrary.
 * Image::named goes through ImageLibrary::named, which checks the cache, falls back to pathFor,
 * and hands each new bitmap to keep. keep adds its bytes to the count and calls trim, which drops
 * the least recently asked-for kept bitmaps and erases entries nothing holds.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/foundation/Process.h"

namespace platform {
namespace {

bool hasPictureExtension(const std::string& name) {
    auto ext = std::filesystem::path(name).extension().string();
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".PNG" || ext == ".JPG";
}

}  // namespace

Image Image::named(const std::string& name) { return ImageLibrary::shared()->named(name); }

Image Image::withData(const std::vector<std::uint8_t>& bytes, double scale) {
    return withBitmap(Bitmap::decode(bytes), scale);
}

Bitmap::Size ShownSize::pixels() const {
    const auto side = [this](double points) {
        // Pulling back by 1e-9 before rounding up keeps floating error just above a whole number
        // from adding a pixel; 100.3 points at scale 3 is 300.9, giving 301. A side under one
        // pixel or at 2^24 or more gives 0.
        const double pixels = std::ceil(points * screenScale - 1e-9);
        return pixels >= 1 && pixels < double(1 << 24) ? static_cast<int>(pixels) : 0;
    };
    return {side(box.width), side(box.height)};
}

Image Image::withData(const std::vector<std::uint8_t>& bytes, const ShownSize& shown) {
    const auto declared = Bitmap::declaredSize(bytes);
    const Bitmap::Size box = shown.pixels();
    // A view not laid out yet gives no size to go by: the whole picture, within the decoder's bounds.
    if (!declared || box.width == 0 || box.height == 0) return withData(bytes);
    // The scale is kept pixels over declared pixels: 500 kept of a 2000-pixel-wide picture gives
    // 0.25, so size() reports 500 / 0.25 = 2000 points, the picture's own width.
    const Bitmap::Size kept = shown.fitsInside ? Bitmap::fitting(*declared, box) : Bitmap::covering(*declared, box);
    return withBitmap(Bitmap::decodeScaled(bytes, kept), double(kept.width) / declared->width);
}

Image Image::withContentsOfFile(const std::filesystem::path& path) {
    Image img = withBitmap(Bitmap::fromFile(path));
    auto stem = path.stem().string();
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) img.scale_ = 2.0;
    return img;
}

Image Image::withBitmap(std::shared_ptr<const Bitmap> bitmap, double scale) {
    Image img;
    img.bitmap_ = std::move(bitmap);
    // A zero or negative scale falls back to 1, which keeps size() from dividing by zero.
    img.scale_ = scale > 0 ? scale : 1.0;
    return img;
}

Size Image::size() const {
    if (!bitmap_) return {};
    return {bitmap_->width() / scale_, bitmap_->height() / scale_};
}

Image Image::resizableImageWithCapInsets(EdgeInsets insets) const {
    Image img = *this;
    img.capInsets_ = insets;
    return img;
}

Image Image::imageWithRenderingMode(RenderingMode mode) const {
    Image img = *this;
    img.renderingMode_ = mode;
    return img;
}

std::vector<std::uint8_t> Image::pngRepresentation() const {
    return bitmap_ ? bitmap_->encodePNG() : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> Image::jpegRepresentation(double quality) const {
    return bitmap_ ? bitmap_->encodeJPEG(quality) : std::vector<std::uint8_t>{};
}

ImageLibrary::ImageLibrary() {
#ifdef COURIER_SOURCE_DIR
    paths_.push_back(std::filesystem::path(COURIER_SOURCE_DIR) / "resources" / "images");
#endif
}

std::shared_ptr<ImageLibrary> ImageLibrary::shared() { return Process::current().single<ImageLibrary>(); }

void ImageLibrary::addSearchPath(const std::filesystem::path& folder) {
    paths_.push_back(folder);
    // Cached names may now resolve to a file in the new folder, so the cache is emptied and the
    // kept count restarts at zero.
    cache_.clear();
    keptBytes_ = 0;
}

std::filesystem::path ImageLibrary::pathFor(const std::string& name, double* scale) const {
    if (name.empty()) return {};
    // Names from outside the app never climb out of the picture folders.
    if (name.find("..") != std::string::npos || name.front() == '/') return {};
    std::vector<std::pair<std::string, double>> candidates;
    if (hasPictureExtension(name)) {
        auto p = std::filesystem::path(name);
        candidates = {{name, 1.0}, {(p.parent_path() / (p.stem().string() + "@2x" + p.extension().string())).string(), 2.0}};
    } else {
        // Without an extension, the bare name, ".png", "@2x.png" and ".jpg" are tried in that
        // order.
        candidates = {{name, 1.0}, {name + ".png", 1.0}, {name + "@2x.png", 2.0}, {name + ".jpg", 1.0}};
    }
    // Folders are the outer loop, so any match in an earlier folder beats a better candidate in a
    // later one.
    for (const auto& folder : paths_) {
        for (const auto& [candidate, s] : candidates) {
            std::error_code ec;
            auto path = folder / candidate;
            if (std::filesystem::is_regular_file(path, ec)) {
                if (scale) *scale = s;
                return path;
            }
        }
    }
    return {};
}

Image ImageLibrary::named(const std::string& name) {
    auto [it, added] = cache_.try_emplace(name);
    Entry& entry = it->second;
    if (!added) {
        auto bitmap = entry.kept ? entry.kept : entry.shown.lock();
        // A name without a picture stays without one; a picture that went is decoded again.
        if (bitmap || entry.bytes == 0) {
            entry.lastUse = ++uses_;
            if (!bitmap) return entry.image;
            // A bitmap that was only shown is kept again and counts toward keptBytes_ once more.
            if (!entry.kept) keep(entry, bitmap);
            Image img = entry.image;
            img.bitmap_ = std::move(bitmap);
            return img;
        }
    }
    double scale = 1.0;
    Image img;
    auto path = pathFor(name, &scale);
    if (!path.empty()) img = Image::withBitmap(Bitmap::fromFile(path), scale);
    img.name_ = name;
    entry.image = img;
    entry.image.bitmap_.reset();
    entry.lastUse = ++uses_;
    // At 4 bytes a pixel, 256 by 256 is 262144 bytes and is kept; 512 by 512 is 1048576, over
    // kLargestKept, and lives only through shown.
    entry.bytes = img.bitmap_ ? static_cast<std::size_t>(img.bitmap_->width()) * img.bitmap_->height() * 4 : 0;
    entry.shown = img.bitmap_;
    if (img.bitmap_) keep(entry, img.bitmap_);
    return img;
}

void ImageLibrary::keep(Entry& entry, std::shared_ptr<const Bitmap> bitmap) {
    if (entry.bytes > kLargestKept) return;
    entry.kept = std::move(bitmap);
    keptBytes_ += entry.bytes;
    trim();
}

// Lets go of the least recently asked-for pictures until the kept ones fit, and forgets the
// pictures that went meanwhile.
void ImageLibrary::trim() {
    // Evicts the lowest lastUse, one entry per pass; kKeptBytes holds eight 256-by-256 pictures.
    while (keptBytes_ > kKeptBytes) {
        Entry* oldest = nullptr;
        for (auto& [name, entry] : cache_)
            if (entry.kept && (!oldest || entry.lastUse < oldest->lastUse)) oldest = &entry;
        if (!oldest) break;
        oldest->kept.reset();
        keptBytes_ -= oldest->bytes;
    }
    // Entries that found no picture (bytes 0) stay, so a missing name is not searched for again.
    std::erase_if(cache_, [](const auto& item) {
        const Entry& e = item.second;
        return e.bytes > 0 && !e.kept && e.shown.expired();
    });
}

}  // namespace platform
