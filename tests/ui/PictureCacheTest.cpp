// The decoded pictures' cache: bounded in bytes, the least recently used going first; and the
// readers of picture files, which take only regular files of a bounded size and never wait.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Image.h"
#include "platform/ui/PictureCache.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestProcess.h"

using platform::Image;
using platform::PictureCache;

namespace {

// A picture of `side` x `side` pixels: side * side * 4 bytes.
Image square(int side) { return Image::withBitmap(platform::Bitmap::create(side, side)); }

TEST(PictureCache, KeepsWithinItsBytesTheLeastRecentlyUsedGoingFirst) {
    PictureCache cache(3 * 100 * 100 * 4);
    const auto a = square(100), b = square(100), c = square(100), d = square(100);
    cache.insert("a", a);
    cache.insert("b", b);
    cache.insert("c", c);
    EXPECT_EQ(cache.byteCount(), 3u * 40000);
    ASSERT_TRUE(cache.find("a"));  // a is now the most recently used, b the least
    cache.insert("d", d);
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_EQ(cache.byteCount(), 3u * 40000);
    EXPECT_FALSE(cache.find("b")) << "the least recently used went";
    EXPECT_EQ(*cache.find("a"), a);
    EXPECT_EQ(*cache.find("c"), c);
    EXPECT_EQ(*cache.find("d"), d);

    // A larger one makes room for itself, oldest first (now a, then c).
    cache.insert("big", square(120));
    EXPECT_FALSE(cache.find("a"));
    EXPECT_FALSE(cache.find("c"));
    EXPECT_TRUE(cache.find("d"));
    EXPECT_EQ(cache.byteCount(), 40000u + 57600u);

    // The same key again holds the newer picture only; one larger than the whole bound, or an
    // empty one, is not kept, and leaves the rest alone.
    cache.insert("d", square(50));
    EXPECT_EQ(cache.byteCount(), 10000u + 57600u);
    cache.insert("huge", square(200));
    cache.insert("empty", Image());
    EXPECT_FALSE(cache.find("huge"));
    EXPECT_FALSE(cache.find("empty"));
    EXPECT_EQ(cache.count(), 2u);
    cache.removeAll();
    EXPECT_EQ(cache.byteCount(), 0u);
    EXPECT_FALSE(cache.find("d"));
}

TEST(PictureCache, OnePerProcess) {
    std::shared_ptr<PictureCache> first;
    {
        testing_support::TestProcess process;
        first = PictureCache::shared();
        EXPECT_EQ(first, PictureCache::shared());
        EXPECT_EQ(first->maxBytes(), PictureCache::kDefaultMaxBytes);
        first->insert("a", square(10));
    }
    testing_support::TestProcess next;
    EXPECT_NE(PictureCache::shared(), first);
    EXPECT_EQ(PictureCache::shared()->count(), 0u);
}

// Each reader of picture files, at each kind of thing a file name may hold besides a picture:
// nothing, at once, and the thing left as it was.
TEST(PictureFiles, AreReadOnlyFromRegularFilesOfABoundedSizeWithoutWaiting) {
    testing_support::TestProcess process;
    const auto folder = platform::FileManager::documentsDirectory() / "pictures";
    platform::ImageLibrary::shared()->addSearchPath(folder);
    for (auto kind : testing_support::allHostileFiles()) {
        SCOPED_TRACE(testing_support::nameOf(kind));
        const std::string name = "item" + std::to_string(static_cast<int>(kind));
        const auto path = folder / (name + ".png");
        ASSERT_TRUE(testing_support::plantHostileFile(kind, path));
        EXPECT_FALSE(platform::Bitmap::fromFile(path));
        EXPECT_TRUE(Image::withContentsOfFile(path).isEmpty());
        EXPECT_TRUE(Image::named(name).isEmpty());
        EXPECT_EQ(Image::named(name).name(), name);
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path, ec)));
        std::filesystem::remove_all(path, ec);
    }
    // A real picture there is read.
    platform::FileManager::writeAtomically(folder / "item.png", [] {
        auto png = square(3).pngRepresentation();
        return std::string(png.begin(), png.end());
    }());
    EXPECT_EQ(Image::withContentsOfFile(folder / "item.png").size(), (platform::Size{3, 3}));
}

}  // namespace
