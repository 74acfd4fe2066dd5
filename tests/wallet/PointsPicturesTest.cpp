// The points grid with many large pictures: decoded off the main thread at the size a cell shows
// them, held within the decoded pictures' bound while the grid scrolls, each cell showing its own
// item's picture alone; and whatever stands at an item picture's name that is no picture is set
// aside and the picture fetched again.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PictureCache.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LargePng.h"
#include "tests/wallet/WalletWorld.h"
#include "util/ICFileManager.h"
#include "util/ImageCache.h"
#include "wallet/CollectionViewCell.h"

using platform::Bitmap;
using platform::Json;
using wallet_test::WalletWorld;

namespace {

constexpr const char* kPictures = "http://127.0.0.1:8080/pictures/";
// The pictures' colours, one for each item in turn.
constexpr std::uint32_t kColours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff, 0xff00ff, 0x808080};
constexpr int kColourCount = sizeof kColours / sizeof kColours[0];
// What the grid's 80-point pictures take decoded on the phone's 2x screen.
constexpr std::size_t kShownBytes = 160 * 160 * 4;

std::string address(int item) { return std::string(kPictures) + "item-" + std::to_string(item) + ".png"; }

Json items(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", std::to_string(i)},
                        {"pic", address(i)},
                        {"title", "装备" + std::to_string(i)},
                        {"required_score", 100},
                        {"level_name", "青铜"},
                        {"nums", 1},
                        {"status", 1}});
    return list;
}

std::shared_ptr<platform::ImageView> pictureOf(const std::shared_ptr<platform::CollectionViewCell>& cell) {
    return std::dynamic_pointer_cast<platform::ImageView>(cell->viewWithTag(CollectionViewCell::kPictureTag));
}

Bitmap::Pixel pixelOf(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour), 255};
}

struct Grid : WalletWorld {
    std::shared_ptr<IntegralViewController> screen;
    Grid() {
        app.session().setUserData(Json{{"integral", "1280"}});
        screen = openPoints();
    }
    void load(int count) {
        answer(kEquipment, listReply(items(count)));
        app.advance(0.5);
    }
    void finishLoads() {
        app.process.loop().drainWorkers();
        app.settle();
    }
    // Every visible cell shows its own item's picture or none yet; how many show one.
    int checkVisibleCells() {
        int shown = 0;
        for (const auto& cell : screen->equipmentCollectionView->visibleCells()) {
            const auto item = std::static_pointer_cast<CollectionViewCell>(cell)->item;
            const int id = static_cast<int>(platform::integerValue(platform::lookup(item, "id")));
            const auto picture = pictureOf(cell)->image();
            if (picture.isEmpty()) continue;
            ++shown;
            EXPECT_EQ(picture.bitmap()->pixel(40, 40), pixelOf(kColours[id % kColourCount])) << "item " << id;
        }
        return shown;
    }
};

// Sixty items whose pictures, already in the image cache, declare 1024 x 1024 pixels (4 MB each
// at their own size; the bench takes 4096 x 4096, whose decoding alone would take longer than a
// test may). The grid scrolls to its end, a frame of 1/60 s for each 60 points, while the worker
// takes its turn every third frame; the decoded pictures' cache holds 12 pictures' worth, so that
// a screen back up comes from it at once and the first screen is decoded again.
TEST(PointsPictures, ManyLargePicturesScrollWithNoDecodingOnTheMainThreadAndWithinTheCachesBound) {
    Grid w;
    auto cache = std::make_shared<platform::PictureCache>(12 * kShownBytes);
    w.app.process.process().set<platform::PictureCache>(cache);
    std::string pngs[kColourCount];
    for (int c = 0; c < kColourCount; ++c) pngs[c] = testing_support::largePng(1024, 1024, kColours[c], kColours[c]);
    for (int i = 0; i < 60; ++i) {
        const auto path = *ImageCache::pathForUrl(IntegralViewController::kPictureCategory, address(i));
        ASSERT_TRUE(ICFileManager::checkAndcreateFolderForFilePath(path));
        platform::FileManager::writeAtomically(path, pngs[i % kColourCount]);
    }
    w.load(60);
    auto grid = w.screen->equipmentCollectionView;
    const double end = grid->contentSize().height - grid->bounds().height();
    ASSERT_GT(end, 204 * 25);

    const auto liveBefore = Bitmap::liveBytes();
    Bitmap::resetPeakLiveBytes();
    const auto decodedBefore = Bitmap::decodedPixels();
    std::uint64_t onTheMainThread = 0;
    int frame = 0;
    std::size_t mostCached = 0;
    auto scrollTo = [&](double offset) {
        const auto decoded = Bitmap::decodedPixels();
        grid->setContentOffset({0, offset});
        w.app.advance(1.0 / 60);
        onTheMainThread += Bitmap::decodedPixels() - decoded;
        if (++frame % 3 == 0) w.finishLoads();
        w.checkVisibleCells();
        mostCached = std::max(mostCached, cache->byteCount());
    };
    for (double offset = 0; offset < end; offset += 60) scrollTo(offset);
    scrollTo(end);
    w.finishLoads();
    const auto visible = static_cast<int>(grid->visibleCells().size());
    EXPECT_EQ(w.checkVisibleCells(), visible) << "the last screen shows all";
    EXPECT_EQ((Bitmap::decodedPixels() - decodedBefore) / (1024 * 1024), 60u) << "each picture once";
    EXPECT_EQ(cache->count(), 12u);
    EXPECT_LE(mostCached, cache->maxBytes());

    // A screen back up: the most recently decoded are at hand.
    scrollTo(end - 204 * 2);
    EXPECT_EQ(w.checkVisibleCells(), visible) << "at once, from the cache";
    // The first screen was let go long ago: decoded again, off the main thread.
    grid->setContentOffset({0, 0});
    w.app.advance(1.0 / 60);
    EXPECT_EQ(w.checkVisibleCells(), 0);
    w.finishLoads();
    EXPECT_EQ(w.checkVisibleCells(), static_cast<int>(grid->visibleCells().size()));

    EXPECT_EQ(onTheMainThread, 0u) << "no picture decoded while a frame was made";
    EXPECT_EQ((Bitmap::decodedPixels() - decodedBefore) / (1024 * 1024), 60u + grid->visibleCells().size());
    // What the pictures held at most: the cache's and those the cells showed besides, all at 160
    // pixels; a single picture at its own size would have been 4 MB.
    EXPECT_LE(Bitmap::peakLiveBytes() - liveBefore, (12 + 16) * kShownBytes);
}

// Whatever stands at an item picture's name besides a picture: the grid opens, the picture is
// fetched again and shown, the thing set aside.
TEST(PointsPictures, AnItemPictureThatCannotBeReadIsFetchedAgain) {
    for (auto kind : testing_support::allHostileFiles()) {
        SCOPED_TRACE(testing_support::nameOf(kind));
        Grid w;
        const auto path = *ImageCache::pathForUrl(IntegralViewController::kPictureCategory, address(0));
        ASSERT_TRUE(testing_support::plantHostileFile(kind, path));
        w.app.http->respondTo(address(0),
                              testing_support::ScriptedHttpClient::makeResult(
                                  200, "image/png", testing_support::largePng(160, 160, kColours[0], kColours[0])));
        w.load(1);
        w.finishLoads();
        EXPECT_EQ(w.checkVisibleCells(), 1);
        std::error_code ec;
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::symlink_status(platform::FileManager::asidePath(path), ec)));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)));
    }
}

}  // namespace
