// The menu's header: the stored record's figures, the experience bar, the courier's picture, and
// the header's place on small screens.
#include <gtest/gtest.h>

#include "platform/foundation/Device.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/Bitmap.h"
#include "tests/menu/MenuWorld.h"
#include "util/ICUtility.h"
#include "util/ImageCache.h"

using menu_test::MenuWorld;
using platform::Json;
using testing_support::ScriptedHttpClient;

namespace {

// One stored record and the texts the menu must show for it.
struct HeaderCase {
    const char* name;
    Json record;  // null: no record stored
    const char* courier;
    const char* level;
    const char* score;
    const char* experience;
    // experience divided by max_experience, with no clamping. 50/200 gives 0.25 (64 points) and
    // 300/200 gives 1.5 (384 points). A zero or non-numeric maximum and a negative share all give
    // 0.
    double fill;  // share of the 256-point bar
    const char* orders;
    const char* income;
};

TEST(MenuHeader, ShowsTheStoredRecordAndNothingForWhatIsMissing) {
    // Numbers are printed as given (35.5 stays "35.5", not "35.50"). Nulls, arrays, objects and
    // booleans show as empty text. The experience label still shows both raw values in brackets,
    // even when the share is 0.
    const HeaderCase cases[] = {
        {"a full record",
         {{"user_name", "张师傅"}, {"level", "白银骑士"}, {"user_score", "4.8"}, {"experience", "50"},
          {"max_experience", "200"}, {"user_order_total", "12"}, {"user_order_price", "35.50"}},
         "张师傅", "白银骑士", "4.8", "经验值[50/200]", 0.25, "12", "35.50"},
        {"numbers where texts are usual; experience past its maximum",
         {{"user_name", "李"}, {"user_score", 120}, {"experience", 300}, {"max_experience", 200},
          {"user_order_total", 7}, {"user_order_price", 35.5}},
         "李", "", "120", "经验值[300/200]", 1.5, "7", "35.5"},
        {"no record", nullptr, "", "", "", "经验值[/]", 0, "", ""},
        {"nulls, lists and a zero maximum",
         {{"user_name", nullptr}, {"level", Json::array({"a"})}, {"user_score", nullptr}, {"experience", 10},
          {"max_experience", 0}, {"user_order_total", Json::object()}, {"user_order_price", true}},
         "", "", "", "经验值[10/0]", 0, "", ""},
        {"a negative share and a maximum that is no number",
         {{"experience", -5}, {"max_experience", "100"}}, "", "", "", "经验值[-5/100]", 0, "", ""},
        {"experience without a maximum", {{"experience", "80"}, {"max_experience", "abc"}}, "", "", "",
         "经验值[80/abc]", 0, "", ""},
    };
    // One world serves all cases; closing the drawer after each one makes the next opening read
    // the record again.
    MenuWorld w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null record clears the stored user data instead of storing null.
        if (c.record.is_null()) w.app.session().setUserData(std::nullopt);
        else w.storeRecord(c.record);
        w.openDrawer();
        auto menu = w.menu();
        EXPECT_EQ(menu->nameLabel->text(), c.courier);
        EXPECT_EQ(menu->titleLabel->text(), c.level);
        EXPECT_EQ(menu->gradeLabel->text(), c.score);
        EXPECT_EQ(menu->experienceLabel->text(), c.experience);
        EXPECT_EQ(menu->orderCountLabel->text(), c.orders);
        EXPECT_EQ(menu->incomeLabel->text(), c.income);
        // The grey bar's width stays 256 whatever the record holds.
        EXPECT_EQ(menu->experienceBGWidth->constant(), 256);
        EXPECT_DOUBLE_EQ(menu->experienceBlueWidth->constant(), c.fill * 256);
        // After layout the blue frame has taken the width from its constraint.
        w.ui.layout();
        EXPECT_DOUBLE_EQ(menu->ExperienceBlueIV->frame().width(), c.fill * 256);
        for (const auto& text : w.ui.visibleTexts(menu->view())) {
            EXPECT_EQ(text.find("(null)"), std::string::npos) << text;
            EXPECT_EQ(text.find("<null>"), std::string::npos) << text;
        }
        w.app.drawer()->closeDrawerAnimated(false);
    }
}

// A screen and a device model, with the header spacing and list top expected for them.
struct ScreenCase {
    const char* name;
    platform::ScreenSize screen;
    const char* model;
    double spacing;
    double listTop;
};

// Only an iPhone with a 480-point screen gets spacing 10 and a list starting 9 points higher, at
// 222. That leaves 480 - 222 = 258 points for the list. An iPod touch of the same size keeps 30
// and 231.
TEST(MenuHeader, SmallIPhonesGetAShorterHeaderAndAListStartingHigher) {
    const ScreenCase cases[] = {
        {"iPhone, 480 points", {320, 480}, "iPhone", 10, 231 - 9},
        {"iPhone, 568 points", {320, 568}, "iPhone", 30, 231},
        {"iPod, 480 points", {320, 480}, "iPod touch", 30, 231},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWorld::Options options = MenuWorld::defaultOptions();
        options.screen = c.screen;
        const std::string model = c.model;
        // The model is set before launch, so the menu already sees it when it is built.
        options.beforeLaunch = [model](testing_support::AppHarness&) { platform::Device::current()->setModel(model); };
        MenuWorld w(options);
        auto menu = w.menu();
        EXPECT_EQ(menu->VerticalSeparateLine->constant(), c.spacing);
        EXPECT_EQ(menu->myTableView->frame(), (platform::Rect{0, c.listTop, 320, c.screen.height - c.listTop}));
        w.openDrawer();
        // Every row can be reached, also where the list is shorter than its rows.
        w.ui.selectRow(menu->myTableView, {0, 5});
        w.app.advance(MenuViewController::kPresentDelay);
        EXPECT_EQ(w.ui.visibleScreen()->className(), "AboutUsViewController");
    }
}

// The PNG bytes of a one-colour image, used as a download body.
std::string pngOf(platform::Color color) {
    auto bytes = ICUtility::createImageWithColor(color).pngRepresentation();
    return {bytes.begin(), bytes.end()};
}

constexpr const char* kHead = "http://127.0.0.1:8080/pictures/head-1001.png";

TEST(MenuHeader, PictureComesFromTheCacheOrADownloadThatFadesIn) {
    MenuWorld w;
    auto menu = w.menu();
    // No address: the default picture, and nothing is fetched.
    for (const Json& header : {Json(nullptr), Json(""), Json(5)}) {
        w.storeRecord({{"user_header", header}});
        w.openDrawer();
        EXPECT_EQ(menu->headIV->image().name(), "ic_default_ava") << header.dump();
        w.app.drawer()->closeDrawerAnimated(false);
    }
    const auto before = w.app.http->count();

    // A miss downloads on the worker queue and fades the picture in; the round clip follows the width.
    w.app.http->respondTo(kHead, ScriptedHttpClient::makeResult(200, "image/png", pngOf(platform::Color::red())));
    w.storeRecord({{"user_header", kHead}});
    w.openDrawer();
    // The round clip is set when the drawer opens, before the download finishes.
    EXPECT_EQ(menu->headIV->layer().cornerRadius(), 32);
    EXPECT_TRUE(menu->headIV->clipsToBounds());
    // drainWorkers runs the queued download, and settle lets the fade-in finish.
    w.app.process.loop().drainWorkers();
    w.app.settle();
    ASSERT_FALSE(menu->headIV->image().isEmpty());
    EXPECT_EQ(menu->headIV->image().bitmap()->pixel(0, 0), (platform::Bitmap::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(w.app.http->count(), before + 1);
    // The downloaded picture is written to the cache under category "userHead".
    EXPECT_TRUE(platform::FileManager::fileExists(*ImageCache::pathForUrl("userHead", kHead)));

    // Cached: shown at once, nothing fetched, even when the server's picture changed meanwhile.
    w.app.http->clearResponders();
    w.app.drawer()->closeDrawerAnimated(false);
    // The image is emptied so the reopening must set it again.
    menu->headIV->setImage({});
    w.openDrawer();
    EXPECT_FALSE(menu->headIV->image().isEmpty());
    EXPECT_EQ(w.app.http->count(), before + 1);
}

TEST(MenuHeader, AFailedDownloadShowsTheDefaultAndALateOneForAnOldAddressShowsNothing) {
    MenuWorld w;
    auto menu = w.menu();
    w.storeRecord({{"user_header", "http://127.0.0.1:8080/pictures/gone.png"}});
    w.openDrawer();
    w.app.process.loop().drainWorkers();  // no responder: the download fails
    w.app.settle();
    EXPECT_EQ(menu->headIV->image().name(), "ic_default_ava");

    // The record changes while the first download is still under way: only the newer picture shows.
    w.app.drawer()->closeDrawerAnimated(false);
    w.app.http->respondTo(kHead, ScriptedHttpClient::makeResult(200, "image/png", pngOf(platform::Color::red())));
    // The download for kHead starts on this opening, but the record has changed to no address
    // before the worker runs. The late response is dropped, and the default picture stays.
    w.storeRecord({{"user_header", kHead}});
    w.openDrawer();
    w.app.drawer()->closeDrawerAnimated(false);
    w.storeRecord({{"user_header", nullptr}});
    w.openDrawer();
    w.app.process.loop().drainWorkers();
    w.app.settle();
    EXPECT_EQ(menu->headIV->image().name(), "ic_default_ava");
}

}  // namespace
