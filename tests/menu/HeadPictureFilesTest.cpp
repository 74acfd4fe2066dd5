// The courier's picture in the side menu and on the profile page, when something that is no
// picture stands at its cached name: the screens open, the picture is fetched again and shown, and
// the thing is set aside for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "account/MyProfileViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/NavigationController.h"
#include "tests/menu/MenuWorld.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LargePng.h"
#include "util/ImageCache.h"

using menu_test::MenuWorld;
using testing_support::ScriptedHttpClient;

namespace {

constexpr const char* kHead = "http://127.0.0.1:8080/pictures/head-1001.png";

bool setAside(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(platform::FileManager::asidePath(path), ec));
}

std::size_t downloads(const MenuWorld& w) {
    std::size_t n = 0;
    for (const auto& r : w.app.http->requests()) n += r.url == kHead;
    return n;
}

TEST(HeadPictureFiles, WhatCannotBeReadIsSetAsideAndThePictureFetchedAgain) {
    for (auto kind : testing_support::allHostileFiles()) {
        SCOPED_TRACE(testing_support::nameOf(kind));
        MenuWorld w;
        const auto menuPath = *ImageCache::pathForUrl(MenuViewController::kHeadCategory, kHead);
        const auto profilePath = *ImageCache::pathForUrl(MyProfileViewController::kCacheCategory, kHead);
        ASSERT_TRUE(testing_support::plantHostileFile(kind, menuPath));
        ASSERT_TRUE(testing_support::plantHostileFile(kind, profilePath));
        w.app.http->respondTo(kHead, ScriptedHttpClient::makeResult(
                                         200, "image/png", testing_support::largePng(120, 120, 0xff0000, 0xff0000)));
        w.storeRecord({{"user_header", kHead}});

        // The side menu.
        w.openDrawer();
        w.app.process.loop().drainWorkers();
        w.app.settle();
        auto menu = w.menu();
        ASSERT_FALSE(menu->headIV->image().isEmpty());
        EXPECT_EQ(menu->headIV->image().bitmap()->pixel(0, 0), (platform::Bitmap::Pixel{255, 0, 0, 255}));
        EXPECT_EQ(downloads(w), 1u);
        EXPECT_TRUE(setAside(menuPath));

        // The profile page, from the picture's tap.
        ASSERT_TRUE(w.ui.tap(menu->headIV));
        w.app.advance(MenuViewController::kPresentDelay + 1);
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(menu->presentedViewController());
        ASSERT_TRUE(nav);
        auto page = std::dynamic_pointer_cast<MyProfileViewController>(nav->viewControllers().front());
        ASSERT_TRUE(page);
        w.app.process.loop().drainWorkers();
        w.app.settle();
        ASSERT_FALSE(page->headImg->image().isEmpty());
        EXPECT_EQ(page->headImg->image().bitmap()->pixel(0, 0), (platform::Bitmap::Pixel{255, 0, 0, 255}));
        EXPECT_EQ(downloads(w), 2u);
        EXPECT_TRUE(setAside(profilePath));
        EXPECT_TRUE(std::filesystem::is_regular_file(profilePath));
    }
}

}  // namespace
