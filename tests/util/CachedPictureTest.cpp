// Pictures of the image cache as the screens load them: decoded off the main thread at the size
// they are shown, kept decoded for the next time, given only to the view that still wants them;
// and whatever stands at a picture's name that is no picture is set aside and fetched again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "orders/CachedPicture.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PictureCache.h"
#include "tests/support/FileFaults.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LargePng.h"
#include "tests/support/ScriptedHttpClient.h"
#include "tests/support/TestProcess.h"
#include "util/ICUtility.h"
#include "util/ImageCache.h"

using testing_support::HostileFile;
using testing_support::ScriptedHttpClient;

namespace {

constexpr const char* kUrl = "http://127.0.0.1:8080/pictures/item-1.png";

// Each test's world: a test process with a scripted HTTP client, captured log lines, and the cache
// path for kUrl.
struct Loads {
    testing_support::TestProcess app;
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    std::vector<std::string> log;
    std::string path;
    Loads() {
        // Puts the scripted client into the process, so picture downloads get only the responses
        // set up with serve.
        app.process().set<platform::HttpClient>(http);
        // Captures log lines so tests can count the set-aside messages.
        platform::Log::setSink([this](const std::string& line) { log.push_back(line); });
        path = *ImageCache::pathForUrl("serverHead", kUrl);
    }
    // The grid's picture view: 80 points square, the picture fitted in.
    static std::shared_ptr<platform::ImageView> gridPicture() {
        auto view = std::make_shared<platform::ImageView>(platform::Rect{0, 0, 80, 80});
        view->setContentMode(platform::ContentMode::ScaleAspectFit);
        return view;
    }
    void serve(const std::string& url, const std::string& png) {
        http->respondTo(url, ScriptedHttpClient::makeResult(200, "image/png", png));
    }
    // Workers run first so their results are queued on the main loop, then runPending delivers the
    // callbacks; the other way round would leave the callbacks waiting.
    void finishLoads() {
        app.loop().drainWorkers();
        app.loop().runPending();
    }
    // symlink_status also sees a set-aside symlink whose target is gone; any filesystem error
    // gives false.
    bool setAside(const std::string& at) const {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(platform::FileManager::asidePath(at), ec));
    }
};

// Records every callback of a picture load: how many came, the last image, and whether it came
// from the network.
struct Shown {
    int calls = 0;
    platform::Image picture;
    bool downloaded = false;
    ImageCache::PictureDone done() {
        return [this](const platform::Image& image, bool fromNetwork) {
            ++calls;
            picture = image;
            downloaded = fromNetwork;
        };
    }
};

// A 40 by 40 picture of one colour, so any pixel shows which picture was delivered.
std::string smallPng(std::uint32_t colour) { return testing_support::largePng(40, 40, colour, colour); }

TEST(CachedPicture, IsDecodedOffTheMainThreadAtTheSizeShownAndKeptDecoded) {
    Loads t;
    platform::FileManager::writeAtomically(t.path, testing_support::largePng(4096, 4096, 0xff0000, 0xff0000));
    auto view = Loads::gridPicture();
    Shown shown;
    // A snapshot of the decode counter; comparing it afterwards shows where decoding happened.
    const auto decoded = platform::Bitmap::decodedPixels();
    ImageCache::loadPicture(view, t.path, kUrl, shown.done());
    EXPECT_EQ(shown.calls, 0);
    EXPECT_EQ(platform::Bitmap::decodedPixels(), decoded) << "nothing decoded on the main thread";
    t.finishLoads();
    ASSERT_EQ(shown.calls, 1);
    EXPECT_FALSE(shown.downloaded);
    EXPECT_EQ(t.http->count(), 0u);
    ASSERT_FALSE(shown.picture.isEmpty());
    // The 80-point view gets a bitmap 160 pixels across, twice its points, while size still
    // reports the file's 4096.
    EXPECT_EQ(shown.picture.bitmap()->width(), 160) << "held at the 160 pixels the view shows";
    EXPECT_EQ(shown.picture.size(), (platform::Size{4096, 4096}));
    // 160 × 160 pixels × 4 bytes = 102400 bytes in the decoded-picture cache.
    EXPECT_EQ(platform::PictureCache::shared()->byteCount(), 160u * 160 * 4);

    // Another view of that size: at once, from the decoded pictures.
    Shown again;
    const auto before = platform::Bitmap::decodedPixels();
    // Delivered at once from the decoded cache: a callback before any loop run, no new decoding
    // and no worker jobs.
    ImageCache::loadPicture(Loads::gridPicture(), t.path, kUrl, again.done());
    ASSERT_EQ(again.calls, 1);
    EXPECT_EQ(again.picture, shown.picture);
    EXPECT_EQ(platform::Bitmap::decodedPixels(), before);
    EXPECT_EQ(t.app.loop().drainWorkers(), 0u);
}

TEST(CachedPicture, AViewGetsOnlyThePictureItAskedForLast) {
    Loads t;
    const std::string other = "http://127.0.0.1:8080/pictures/item-2.png";
    platform::FileManager::writeAtomically(t.path, smallPng(0xff0000));
    t.serve(other, smallPng(0x0000ff));
    auto view = Loads::gridPicture();
    Shown first, second;
    ImageCache::loadPicture(view, t.path, kUrl, first.done());
    // The cell is reused for another item before the first picture was read.
    ImageCache::loadPicture(view, *ImageCache::pathForUrl("serverHead", other), other, second.done());
    const auto decoded = platform::Bitmap::decodedPixels();
    t.finishLoads();
    EXPECT_EQ(first.calls, 0) << "no late picture of the old item";
    ASSERT_EQ(second.calls, 1);
    EXPECT_TRUE(second.downloaded);
    EXPECT_EQ(second.picture.bitmap()->pixel(0, 0), (platform::Bitmap::Pixel{0, 0, 255, 255}));
    // Only 40 × 40 = 1600 pixels were decoded, which is the blue download alone.
    EXPECT_EQ(platform::Bitmap::decodedPixels() - decoded, 40u * 40) << "the old item's picture was not even read";

    // A view that went gets nothing, and nothing is read for it.
    Shown gone;
    // The view is a temporary that is gone when the call returns, so no callback comes.
    ImageCache::loadPicture(Loads::gridPicture(), t.path, kUrl, gone.done());
    t.finishLoads();
    EXPECT_EQ(gone.calls, 0);
}

TEST(CachedPicture, WhatCannotBeReadAtItsNameIsSetAsideAndThePictureFetchedAgain) {
    for (auto kind : testing_support::allHostileFiles()) {
        SCOPED_TRACE(testing_support::nameOf(kind));
        Loads t;
        ASSERT_TRUE(testing_support::plantHostileFile(kind, t.path));
        t.serve(kUrl, smallPng(0x00ff00));
        auto view = Loads::gridPicture();
        Shown shown;
        ImageCache::loadPicture(view, t.path, kUrl, shown.done());
        t.finishLoads();
        ASSERT_EQ(shown.calls, 1);
        EXPECT_TRUE(shown.downloaded);
        ASSERT_FALSE(shown.picture.isEmpty());
        EXPECT_EQ(shown.picture.bitmap()->pixel(0, 0), (platform::Bitmap::Pixel{0, 255, 0, 255}));
        // The downloaded bytes are written at the picture's path.
        EXPECT_EQ(platform::FileManager::readFile(t.path), smallPng(0x00ff00)) << "stored in its place";
        EXPECT_TRUE(t.setAside(t.path));
        ASSERT_EQ(t.log.size(), 1u);
        EXPECT_NE(t.log[0].find("set aside " + t.path), std::string::npos) << t.log[0];
    }
}

// The readers that hand over bytes (the synchronous loader, the generic view loaders) set aside
// what cannot be read; those that make a picture of them, also what is no picture.
TEST(CachedPicture, TheOtherReadersSetAsideWhatTheyCannotUse) {
    for (auto kind : testing_support::allHostileFiles()) {
        SCOPED_TRACE(testing_support::nameOf(kind));
        Loads t;
        ASSERT_TRUE(testing_support::plantHostileFile(kind, t.path));
        // readCached hands over bytes, so a file that is no picture is still returned and left in
        // place, while every other kind comes back empty and is set aside.
        const auto cached = ImageCache::readCached(t.path);
        EXPECT_EQ(cached.has_value(), kind == HostileFile::NotAPicture);
        EXPECT_EQ(t.setAside(t.path), kind != HostileFile::NotAPicture);

        t.serve(kUrl, smallPng(0x0000ff));
        // Loads the picture with no finishLoads, so the fetch through the scripted client
        // completes inside this call.
        const auto picture = CachedPicture::load("serverHead", std::string(kUrl));
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_EQ(picture.bitmap()->pixel(0, 0), (platform::Bitmap::Pixel{0, 0, 255, 255}));

        // Clears both the set-aside copy and the new file so the same kind can be planted again.
        std::filesystem::remove_all(platform::FileManager::asidePath(t.path));
        std::filesystem::remove_all(t.path);
        ASSERT_TRUE(testing_support::plantHostileFile(kind, t.path));
        t.log.clear();
        auto view = std::make_shared<platform::ImageView>();
        std::vector<bool> set;
        ICUtility::imageAsynDownloadImageView(
            view, t.path, std::string(kUrl), [&](bool d) { set.push_back(d); }, [] {}, [](bool) {});
        t.finishLoads();
        EXPECT_EQ(set, std::vector<bool>{true});
        EXPECT_FALSE(view->image().isEmpty());
        EXPECT_TRUE(t.setAside(t.path));
        EXPECT_EQ(t.log.size(), 1u);
    }
}

TEST(CachedPicture, AReadThatFailsForWantOfDescriptorsSetsNothingAside) {
    Loads t;
    platform::FileManager::writeAtomically(t.path, smallPng(0xff0000));
    {
        // While this guard lives, reads fail for want of file descriptors; such a failure sets
        // nothing aside and logs nothing, and the file reads again once the guard is gone.
        testing_support::NoDescriptorsLeft none;
        EXPECT_FALSE(ImageCache::readCached(t.path));
    }
    EXPECT_FALSE(t.setAside(t.path));
    EXPECT_TRUE(t.log.empty());
    EXPECT_TRUE(ImageCache::readCached(t.path));
}

// With the hosts' real worker thread: the file is read and decoded there and handed over through
// the main loop.
TEST(CachedPicture, DecodedOnARealWorker) {
    auto home = testing_support::TestProcess::makeTempHome();
    {
        platform::Process process({std::make_shared<platform::SystemClock>(), home});
        const auto path = *ImageCache::pathForUrl("serverHead", kUrl);
        platform::FileManager::writeAtomically(path, testing_support::largePng(1024, 1024, 0x00ff00, 0x00ff00));
        auto view = Loads::gridPicture();
        Shown shown;
        ImageCache::loadPicture(view, path, kUrl, shown.done());
        // Waits on the real run loop, giving up after 20, until the worker's result has been
        // delivered.
        ASSERT_TRUE(process.runLoop().runUntil([&] { return shown.calls > 0; }, 20));
        EXPECT_EQ(shown.picture.bitmap()->width(), 160);
        EXPECT_EQ(shown.picture.bitmap()->pixel(80, 80), (platform::Bitmap::Pixel{0, 255, 0, 255}));
        EXPECT_EQ(platform::PictureCache::shared()->count(), 1u);
    }
    // Removed only after the inner scope has destroyed the process that used it.
    std::filesystem::remove_all(home);
}

}  // namespace
