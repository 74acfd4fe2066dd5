// The hall's daily picture: a new address shows at once, a known one once a day; its layouts, its
// cache, its close button and its link.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "orders/StartViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Bitmap.h"
#include "platform/kit/DimmedOverlay.h"
#include "platform/kit/DrawerController.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "tests/orders/HallWorld.h"
#include "tests/support/HostileFiles.h"
#include "util/ICUtility.h"
#include "util/ImageCache.h"

using orders_test::HallWorld;
using platform::Json;

namespace {

constexpr const char* kAdPicture = "http://127.0.0.1:8080/main/pic/ad-1.png";
constexpr const char* kOtherAdPicture = "http://127.0.0.1:8080/main/pic/ad-2.png";

std::string pngBytes() {
    auto bytes = ICUtility::createImageWithColor(platform::Color::red()).pngRepresentation();
    return {bytes.begin(), bytes.end()};
}

Json pictureReply(const std::string& img, const std::string& url = "https://example.com/promo") {
    return {{"code", 10000}, {"data", {{"img", img}, {"url", url}}}};
}

struct PictureWorld : HallWorld {
    explicit PictureWorld(Options options = defaultOptions()) : HallWorld(std::move(options)) {
        app.http->respondTo(kAdPicture, testing_support::ScriptedHttpClient::makeResult(200, "image/png", pngBytes()));
        app.http->respondTo(kOtherAdPicture, testing_support::ScriptedHttpClient::makeResult(200, "image/png", pngBytes()));
    }
    // An approved session check and the picture reply; the download runs and lands.
    void approveWithPicture(const Json& reply) {
        approve();
        answer(HallWorld::kPicture, reply);
        app.process.loop().drainWorkers();
        app.settle();
    }
    // Away to the message centre and back: the hall appears and checks the session again.
    void reappear() {
        ASSERT_TRUE(ui.tapRightBarButton());
        app.advance(platform::kNavigationTransitionDuration);
        app.centerNav()->popViewControllerAnimated(false);
        app.settle();
    }
    void nextDay() {
        app.process.clock().set(app.process.clock().now() + 24 * 3600);
        app.settle();
    }
    // Overlays showing a picture, anywhere on screen.
    std::size_t overlaysShown() const {
        return ui.findAll([](const platform::View& v) { return dynamic_cast<const platform::DimmedOverlay*>(&v); }).size();
    }
    void closePicture() {
        ASSERT_TRUE(ui.tap(hall()->closeImgBtn));
        app.settle();
    }
    std::string stored(const char* key) const {
        return app.defaults().stringForKey(key).value_or("(none)");
    }
};

}  // namespace

TEST(HallPicture, NewAddressAtOnceThenOncePerDay) {
    PictureWorld w;
    // Day 1, nothing stored: the new-picture layout over the drawer's centre.
    w.approveWithPicture(pictureReply(kAdPicture));
    auto hall = w.hall();
    ASSERT_EQ(w.overlaysShown(), 1u);
    EXPECT_EQ(hall->holedView->superview(), w.app.drawer()->centerContainerView());
    EXPECT_EQ(hall->adImg->frame(), (platform::Rect{10, 90, 300, 400}));
    EXPECT_EQ(hall->adImg->layer().cornerRadius(), 5);
    EXPECT_TRUE(hall->adImg->clipsToBounds());
    EXPECT_EQ(hall->closeImgBtn->frame(), (platform::Rect{290, 80, 25, 25}));
    EXPECT_EQ(hall->closeImgBtn->currentImage().name(), "xx");
    EXPECT_EQ(w.stored("saveimgUrl"), kAdPicture);
    EXPECT_EQ(w.stored("openTime"), "2026-03-02");
    EXPECT_EQ(w.stored("ifTodayOpen"), "(none)");
    w.closePicture();
    EXPECT_EQ(w.overlaysShown(), 0u);

    // Same day, the flag still missing: once more, in the repeat layout over the hall's stack.
    w.reappear();
    w.approveWithPicture(pictureReply(kAdPicture));
    ASSERT_EQ(w.overlaysShown(), 1u);
    EXPECT_EQ(hall->holedView->superview(), w.app.centerNav()->view());
    EXPECT_EQ(hall->adImg->frame(), (platform::Rect{10, 70, 300, 400}));
    EXPECT_EQ(hall->adImg->layer().cornerRadius(), 0);
    EXPECT_EQ(hall->closeImgBtn->frame(), (platform::Rect{290, 70, 20, 20}));
    EXPECT_EQ(w.stored("ifTodayOpen"), "1");
    w.closePicture();

    // Same day again: nothing, but the link follows the newest reply.
    w.reappear();
    w.approveWithPicture(pictureReply(kAdPicture, "https://example.com/other"));
    EXPECT_EQ(w.overlaysShown(), 0u);
    EXPECT_EQ(hall->openUrl, "https://example.com/other");

    // Day 2: once, then not again that day.
    w.nextDay();
    w.reappear();
    w.approveWithPicture(pictureReply(kAdPicture));
    EXPECT_EQ(w.overlaysShown(), 1u);
    EXPECT_EQ(w.stored("openTime"), "2026-03-03");
    w.closePicture();
    w.reappear();
    w.approveWithPicture(pictureReply(kAdPicture));
    EXPECT_EQ(w.overlaysShown(), 0u);

    // A new address the same day shows at once, in the new-picture layout.
    w.reappear();
    w.approveWithPicture(pictureReply(kOtherAdPicture));
    EXPECT_EQ(w.overlaysShown(), 1u);
    EXPECT_EQ(hall->adImg->frame().y(), 90);
    EXPECT_EQ(w.stored("saveimgUrl"), kOtherAdPicture);

    // Day 3 and 4: the known address once each day.
    for (const char* day : {"2026-03-04", "2026-03-05"}) {
        SCOPED_TRACE(day);
        w.closePicture();
        w.nextDay();
        w.reappear();
        w.approveWithPicture(pictureReply(kOtherAdPicture));
        EXPECT_EQ(w.overlaysShown(), 1u);
        EXPECT_EQ(w.stored("openTime"), day);
    }
}

TEST(HallPicture, OtherRepliesChangeNothing) {
    PictureWorld w;
    w.approveWithPicture({{"code", 10001}, {"data", {{"img", kAdPicture}, {"url", "https://example.com/x"}}}});
    EXPECT_EQ(w.overlaysShown(), 0u);
    EXPECT_FALSE(w.hall()->openUrl);
    EXPECT_EQ(w.stored("saveimgUrl"), "(none)");
}

TEST(HallPicture, ASmallScreenPutsThePictureHigher) {
    HallWorld::Options options = HallWorld::defaultOptions();
    options.screen = {320, 480};
    PictureWorld w(options);
    w.approveWithPicture(pictureReply(kAdPicture));
    EXPECT_EQ(w.hall()->adImg->frame().y(), 40);
    EXPECT_EQ(w.hall()->closeImgBtn->frame().y(), 30);
}

TEST(HallPicture, ADownloadedPictureFadesInAndACachedOneShowsAtOnce) {
    PictureWorld w;
    w.approve();
    w.answer(HallWorld::kPicture, pictureReply(kAdPicture));
    auto hall = w.hall();
    EXPECT_TRUE(hall->adImg->image().isEmpty()) << "the download runs off the main thread";
    w.app.process.loop().drainWorkers();
    w.app.settle();
    EXPECT_FALSE(hall->adImg->image().isEmpty());
    auto fades = platform::Animator::shared()->animationsFor(*hall->adImg);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].key, "alpha");
    EXPECT_EQ(fades[0].duration, 0.3);
    EXPECT_EQ(std::get<double>(fades[0].from), 0);
    w.closePicture();

    w.reappear();
    w.approve();
    w.answer(HallWorld::kPicture, pictureReply(kAdPicture));
    EXPECT_FALSE(hall->adImg->image().isEmpty()) << "read from the cache at once";
    EXPECT_TRUE(platform::Animator::shared()->animationsFor(*hall->adImg).empty());
    EXPECT_EQ(hall->adImg->alpha(), 1);
}

TEST(HallPicture, AFailedDownloadLeavesAnEmptyFrameThatCloses) {
    PictureWorld w;
    const std::string missing = "http://127.0.0.1:8080/main/pic/gone.png";
    w.app.http->respondTo(missing, testing_support::ScriptedHttpClient::makeResult(404, "text/html", "no"));
    w.approveWithPicture(pictureReply(missing));
    EXPECT_TRUE(w.hall()->adImg->image().isEmpty());
    EXPECT_EQ(w.overlaysShown(), 1u);
    w.closePicture();
    EXPECT_EQ(w.overlaysShown(), 0u);
}

TEST(HallPicture, TheLinkMakesThePictureTappableFromEightCharactersAndOpensOnlyWebLinks) {
    struct Case {
        const char* url;
        bool tappable;
        bool opens;
    };
    const Case cases[] = {
        {"http://", false, false},          {"http://a", true, true},
        {"HTTPS://example.com/a", true, true}, {"myapp://promo/1", true, false},
        {"javascript:alert(1)", true, false},  {"file:///etc/passwd", true, false},
    };
    for (bool repeat : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.url) + (repeat ? " repeat layout" : " new layout"));
            PictureWorld w;
            if (repeat) {
                w.app.defaults().setString(kAdPicture, "saveimgUrl");
                w.app.defaults().setString("2026-03-01", "openTime");
            }
            w.approveWithPicture(pictureReply(kAdPicture, c.url));
            auto hall = w.hall();
            ASSERT_TRUE(hall->adImg);
            EXPECT_EQ(hall->adImg->frame().y(), repeat ? 70 : 90);
            EXPECT_EQ(hall->adImg->gestureRecognizers().size(), c.tappable ? 1u : 0u);
            auto app = platform::Application::sharedApplication();
            const auto before = app->requestedURLs().size();
            w.ui.tap(hall->adImg);
            EXPECT_EQ(app->requestedURLs().size(), before + (c.opens ? 1 : 0));
            if (c.opens) {
                EXPECT_EQ(app->requestedURLs().back(), c.url);
            }
        }
    }
}

TEST(HallPicture, EachCloseButtonClosesItsOwnPicture) {
    PictureWorld w;
    w.approveWithPicture(pictureReply(kAdPicture));
    auto firstClose = w.hall()->closeImgBtn;
    // The hall appears again under the picture (a pushed order screen and back) and adds a second.
    w.app.centerNav()->pushViewController(std::make_shared<platform::ViewController>(), false);
    w.app.centerNav()->popViewControllerAnimated(false);
    w.app.settle();
    w.approveWithPicture(pictureReply(kAdPicture));
    ASSERT_EQ(w.overlaysShown(), 2u);
    // The newer picture lies under the older one; the close button on top closes the top one.
    ASSERT_TRUE(w.ui.tap(firstClose));
    EXPECT_EQ(w.overlaysShown(), 1u);
    w.closePicture();
    EXPECT_EQ(w.overlaysShown(), 0u) << "the older picture does not stay over the hall for good";
}

// The file a picture is kept in is named after the last part of its address: an address whose
// last part is no file name leaves nothing anywhere, and the frame still closes.
TEST(HallPicture, AnAddressWithoutAFileNameKeepsNothing) {
    for (const std::string address : {"http://127.0.0.1:8080/main/pic/..", "http://127.0.0.1:8080/main/pic/."}) {
        SCOPED_TRACE(address);
        PictureWorld w;
        w.app.http->respondTo(address, testing_support::ScriptedHttpClient::makeResult(200, "image/png", pngBytes()));
        w.approveWithPicture(pictureReply(address));
        EXPECT_EQ(w.overlaysShown(), 1u);
        const std::string picture = pngBytes();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(w.app.process.home())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(content, picture) << "the picture was written to " << entry.path();
        }
        w.closePicture();
        EXPECT_EQ(w.overlaysShown(), 0u);
    }
}

// Something that is no picture at the daily picture's cached name (a pipe there froze the launch
// at the hall for good): the hall shows, the picture is fetched again and shown, the thing is set
// aside for people to look at.
TEST(HallPicture, WhatCannotBeReadAtItsNameIsSetAsideAndThePictureFetchedAgain) {
    for (auto kind : testing_support::allHostileFiles()) {
        SCOPED_TRACE(testing_support::nameOf(kind));
        PictureWorld w;
        const auto path = *ImageCache::pathForUrl("adImage", kAdPicture);
        ASSERT_TRUE(testing_support::plantHostileFile(kind, path));
        w.approveWithPicture(pictureReply(kAdPicture));
        EXPECT_EQ(w.overlaysShown(), 1u);
        ASSERT_FALSE(w.hall()->adImg->image().isEmpty());
        EXPECT_EQ(w.hall()->adImg->image().bitmap()->pixel(0, 0), (platform::Bitmap::Pixel{255, 0, 0, 255}));
        std::size_t downloads = 0;
        for (const auto& r : w.app.http->requests()) downloads += r.url == kAdPicture;
        EXPECT_EQ(downloads, 1u);
        std::error_code ec;
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::symlink_status(platform::FileManager::asidePath(path), ec)));
        EXPECT_EQ(platform::FileManager::readFile(path), pngBytes());
    }
}
