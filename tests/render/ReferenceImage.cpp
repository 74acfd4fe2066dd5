/*
 * Compares a rendered frame with a PNG in the reference folder, pixel by pixel. A pixel counts as
 * an outlier when any channel differs by more than kChannelTolerance. The frame fails only when
 * outliers exceed kOutlierShare of all pixels. On failure the frame goes to render-mismatch in the
 * working folder, with a red map of the outliers when too many pixels differ. In update mode the
 * frame is written as the reference and nothing is compared.
 */
#include "tests/render/ReferenceImage.h"

#include <cstdlib>
#include <fstream>

namespace render_test {
namespace {

constexpr int kChannelTolerance = 12;
// For a 640×1136 frame, 0.0005 × 727040 = 363.52 allows 363 outliers.
constexpr double kOutlierShare = 0.0005;

void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Creating the folders first lets the first write into an empty reference or render-mismatch
    // folder succeed.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

int distance(const platform::Bitmap::Pixel& a, const platform::Bitmap::Pixel& b) {
    // Colours of transparent pixels do not matter.
    if (a.a == 0 && b.a == 0) return 0;
    // This is the largest channel difference. Pixels (100,100,100,255) and (110,95,100,255) are 10
    // apart, within the tolerance of 12.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

}  // namespace

std::filesystem::path referenceFolder() {
    const char* dir = std::getenv("COURIER_SOURCE_DIR");
    // A non-empty COURIER_SOURCE_DIR in the environment overrides the folder built in at compile
    // time.
    return std::filesystem::path(dir && *dir ? dir : COURIER_SOURCE_DIR) / "tests" / "render" / "reference";
}

::testing::AssertionResult matchesReference(const platform::Bitmap& frame, const std::string& name) {
    auto path = referenceFolder() / (name + ".png");
    // Only the exact value "1" turns on update mode, and the frame is then accepted without being
    // compared.
    if (const char* update = std::getenv("COURIER_UPDATE_REFERENCES"); update && std::string(update) == "1") {
        write(path, frame.encodePNG());
        return ::testing::AssertionSuccess() << "reference written";
    }
    auto reference = platform::Bitmap::fromFile(path);
    if (!reference) return ::testing::AssertionFailure() << "no reference picture " << path;
    auto failed = [&](const std::string& why) {
        auto out = std::filesystem::current_path() / "render-mismatch";
        write(out / (name + ".png"), frame.encodePNG());
        return ::testing::AssertionFailure() << name << ": " << why << " (frame written to " << out << ")";
    };
    // A size mismatch fails before any pixel is compared, and no difference picture is written for
    // it.
    if (reference->width() != frame.width() || reference->height() != frame.height())
        return failed("size " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + " instead of " +
                      std::to_string(reference->width()) + "x" + std::to_string(reference->height()));
    auto diff = platform::Bitmap::create(frame.width(), frame.height());
    long outliers = 0;
    int worst = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            int d = distance(frame.pixel(x, y), reference->pixel(x, y));
            worst = std::max(worst, d);
            if (d > kChannelTolerance) {
                ++outliers;
                diff->setPixel(x, y, {255, 0, 0, 255});
            }
        }
    }
    // The cast truncates, so any fraction of a pixel is dropped from the allowance.
    long allowed = static_cast<long>(kOutlierShare * frame.width() * frame.height());
    if (outliers > allowed) {
        write(std::filesystem::current_path() / "render-mismatch" / (name + "-diff.png"), diff->encodePNG());
        return failed(std::to_string(outliers) + " pixels differ by more than " + std::to_string(kChannelTolerance) +
                      " (worst " + std::to_string(worst) + ")");
    }
    return ::testing::AssertionSuccess();
}

}  // namespace render_test
