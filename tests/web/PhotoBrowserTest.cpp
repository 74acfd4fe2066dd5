/*
 * Drives the photo browser inside a simulated world and checks its paging, downloading, saving,
 * closing and which pictures it keeps decoded. BrowserWorld builds on WebWorld: open makes a
 * browser from URLs, shows it and runs the loop; swipe drags and advances the clock. decoded and
 * requested read back each page's decode state and the HTTP requests made so far. Each test then
 * answers pending requests with generated PNGs through answerPictures and checks what the browser
 * shows, asks for and keeps.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kit/PhotoAlbum.h"
#include "platform/kit/PhotoBrowser.h"
#include "tests/support/KeyWindowOverlays.h"
#include "tests/web/WebWorld.h"

using platform::BrowserPhoto;
using platform::PhotoBrowser;

namespace {

struct BrowserWorld : web_test::WebWorld {
    // The world's web view is taken out of the window, so that once a browser closes, the window's
    // subviews can be checked as empty.
    BrowserWorld() { web->removeFromSuperview(); }

    std::shared_ptr<PhotoBrowser> open(std::vector<std::string> urls, std::size_t index) {
        auto browser = std::make_shared<PhotoBrowser>();
        std::vector<BrowserPhoto> photos;
        for (auto& url : urls) photos.push_back({url, {}});
        browser->setPhotos(photos);
        browser->setCurrentPhotoIndex(index);
        browser->show();
        // The loop is run once so the browser is on screen and its shown page's download has been
        // requested by the time open returns.
        run();
        return browser;
    }
    // A drag past a fifth of the page, and the moment its scrolling takes.
    void swipe(bool toNext) {
        if (toNext) ui.drag({250, 300}, {100, 300});
        else ui.drag({100, 300}, {250, 300});
        // The drag only starts a scroll; advancing the clock one second lets it settle, so the
        // page index has changed by the time swipe returns.
        process.advance(1);
    }
    // Each page's photo, 'o' while decoded, '.' when not.
    static std::string decoded(const PhotoBrowser& browser, std::size_t pages) {
        std::string out;
        // One character per page, from index 0. For five pages with only pages 3 and 4 decoded,
        // this reads "...oo".
        for (std::size_t i = 0; i < pages; ++i) out += browser.photoView(i)->image().isEmpty() ? '.' : 'o';
        return out;
    }
    std::vector<std::string> requested() const {
        std::vector<std::string> urls;
        for (const auto& r : http->requests()) urls.push_back(r.url);
        return urls;
    }
};

const std::vector<std::string> kPhotos = {"https://host/1.png", "https://host/2.png", "https://host/3.png"};

TEST(PhotoBrowser, ShowsTheChosenPageAndDownloadsEachPictureWhenItsPageComes) {
    BrowserWorld w;
    auto browser = w.open(kPhotos, 1);
    EXPECT_TRUE(w.ui.isShowingText("2 / 3"));
    // Only the shown page's picture is requested at first; its neighbours are not fetched ahead.
    EXPECT_EQ(w.requested(), std::vector<std::string>{"https://host/2.png"});
    EXPECT_TRUE(browser->photoView(1)->image().isEmpty());
    w.answerPictures(60, 40);
    EXPECT_EQ(browser->photoView(1)->image().size().width, 60);

    w.ui.drag({250, 300}, {100, 300});  // a swipe to the left: the next page
    w.process.advance(1);
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    EXPECT_TRUE(w.ui.isShowingText("3 / 3"));
    EXPECT_EQ(w.requested().back(), "https://host/3.png");

    w.ui.drag({250, 300}, {100, 300});  // past the last page: it springs back
    w.process.advance(1);
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    w.ui.drag({100, 300}, {130, 300});  // too short to turn
    w.process.advance(1);
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    // With 320-point pages, page 2 sits at offset 2 × 320 = 640, so the short drag left the pager
    // where it was.
    EXPECT_EQ(browser->pagingView()->contentOffset().x, 640);
    w.ui.drag({100, 300}, {250, 300});
    w.process.advance(1);
    EXPECT_EQ(browser->currentPhotoIndex(), 1u);
    // Going back to page 1 issues no new request: only 2.png and 3.png were ever asked for.
    EXPECT_EQ(w.requested().size(), 2u) << "a picture is downloaded once";
}

TEST(PhotoBrowser, SaveKeepsThePictureInTheAlbumAndConfirmsForAMoment) {
    BrowserWorld w;
    auto browser = w.open(kPhotos, 0);
    EXPECT_FALSE(browser->saveCurrentPhoto()) << "nothing to save before the picture is there";
    w.answerPictures(60, 40);
    ASSERT_TRUE(w.ui.tap(browser->saveButton()));
    // Saving confirms with a toast, and the saved files are numbered from IMG_0001 upward.
    EXPECT_EQ(testing_support::toastTexts(), std::vector<std::string>{"保存成功"});
    auto saved = platform::PhotoAlbum::folder() / "IMG_0001.png";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(std::filesystem::file_size(saved), web_test::pngOf(60, 40).size()) << "the bytes as downloaded";
    // The toast is still up at 0.69 s and gone by 0.71 s.
    w.process.advance(0.69);
    EXPECT_EQ(testing_support::toastTexts().size(), 1u);
    w.process.advance(0.02);
    EXPECT_TRUE(testing_support::toastTexts().empty());
    EXPECT_TRUE(browser->saveCurrentPhoto());
    EXPECT_TRUE(std::filesystem::exists(platform::PhotoAlbum::folder() / "IMG_0002.png"));
}

TEST(PhotoBrowser, WithoutPhotosItShowsAnEmptyPageThatATapCloses) {
    BrowserWorld w;
    std::weak_ptr<PhotoBrowser> weak;
    {
        auto browser = w.open({}, 0);
        weak = browser;
        EXPECT_TRUE(browser->saveButton()->isHidden());
        EXPECT_EQ(browser->pageLabel()->text(), "");
        EXPECT_TRUE(w.http->requests().empty());
    }
    // With the test's last reference gone, only the browser's hold on itself keeps it alive until
    // the tap at the screen's middle closes it.
    ASSERT_FALSE(weak.expired()) << "a shown browser keeps itself";
    w.ui.tapAt({160, 284});
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(w.window->subviews().empty());
}

// Large photos: each decoded no larger than twice its page, and decoded only while its page or a
// neighbour shows; a page swiped back to shows its photo again from the bytes it came as.
TEST(PhotoBrowser, KeepsOnlyTheShownPhotoAndItsNeighboursDecodedAtThePageSize) {
    BrowserWorld w;
    std::vector<std::string> urls;
    for (int i = 0; i < 5; ++i) urls.push_back("https://host/" + std::to_string(i) + ".png");
    auto browser = w.open(urls, 0);
    auto decoded = [&] { return BrowserWorld::decoded(*browser, urls.size()); };
    auto swipeLeft = [&] {
        w.swipe(true);
        w.answerPictures(2000, 3000);
    };
    w.answerPictures(2000, 3000);
    auto bitmap = browser->photoView(0)->image().bitmap();
    ASSERT_NE(bitmap, nullptr);
    // The 2000×3000 photo is scaled to 640 wide and 3000 × 640 / 2000 = 960 high, keeping its
    // proportions.
    EXPECT_EQ(bitmap->width(), 640) << "twice the 320-point page";
    EXPECT_EQ(bitmap->height(), 960);
    // Each swipe answers the photo that its new page requested. On the last page, only that photo
    // and page 3's stay decoded.
    for (int i = 0; i < 4; ++i) swipeLeft();
    EXPECT_EQ(browser->currentPhotoIndex(), 4u);
    EXPECT_EQ(decoded(), "...oo");
    std::size_t downloads = w.http->requests().size();
    w.swipe(false);
    w.swipe(false);
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    EXPECT_EQ(decoded(), "..oo.") << "page 2's photo decoded again, page 4's let go";
    EXPECT_EQ(w.http->requests().size(), downloads) << "from the bytes kept, not downloaded again";
    EXPECT_TRUE(browser->saveCurrentPhoto());
    EXPECT_EQ(std::filesystem::file_size(platform::PhotoAlbum::folder() / "IMG_0001.png"),
              web_test::pngOf(2000, 3000).size())
        << "the photo is saved as it came, not as decoded for the page";
}

// A photo that arrives once its page is out of reach is kept as it came, not decoded: it shows when
// its page comes back, without a second download.
TEST(PhotoBrowser, APhotoAnsweredAfterItsPageWasLeftShowsOnlyWhenItsPageComesBack) {
    BrowserWorld w;
    std::vector<std::string> urls;
    for (int i = 0; i < 5; ++i) urls.push_back("https://host/" + std::to_string(i) + ".png");
    auto browser = w.open(urls, 0);
    // The pages are swiped through before any answer, so answerPictures answers them together
    // while page 3 shows. Page 0's photo therefore arrives after its page is out of reach.
    for (int i = 0; i < 3; ++i) w.swipe(true);
    ASSERT_EQ(browser->currentPhotoIndex(), 3u);
    w.answerPictures(2000, 3000);
    EXPECT_EQ(BrowserWorld::decoded(*browser, urls.size()), "..oo.") << "page 0's photo came while page 3 showed";
    std::size_t downloads = w.http->requests().size();
    for (int i = 0; i < 3; ++i) w.swipe(false);
    ASSERT_EQ(browser->currentPhotoIndex(), 0u);
    EXPECT_EQ(BrowserWorld::decoded(*browser, urls.size()), "oo...");
    EXPECT_EQ(w.http->requests().size(), downloads) << "from the bytes kept, not downloaded again";
}

TEST(PhotoBrowser, PicturesComeThroughTheLoaderTheAppGives) {
    BrowserWorld w;
    auto browser = std::make_shared<PhotoBrowser>();
    std::vector<std::string> asked;
    browser->setLoader([&](const std::string& url, std::function<void(std::optional<std::string>)> done) {
        asked.push_back(url);
        done(url == "cached://a" ? std::optional<std::string>(web_test::pngOf(8, 8)) : std::nullopt);
    });
    browser->setPhotos({{"cached://a", {}}, {"cached://b", {}}});
    browser->show();
    EXPECT_EQ(browser->photoView(0)->image().size().width, 8);
    browser->setCurrentPhotoIndex(1);
    EXPECT_TRUE(browser->photoView(1)->image().isEmpty());
    EXPECT_EQ(asked, (std::vector<std::string>{"cached://a", "cached://b"}));
    // Pictures fetched through the given loader never go through the world's HTTP fake.
    EXPECT_TRUE(w.http->requests().empty());
    browser->close();
}

}  // namespace
