// The hall's ways that no control takes: a row's shop on the map ("mapDetail"), the order handed
// on by "hallToStart", and the row pictures of its own cache category.
#include <gtest/gtest.h>

#include "orders/InServiceViewController.h"
#include "orders/ShopMapViewController.h"
#include "orders/StartViewController.h"
#include "platform/geo/GeoMath.h"
#include "platform/ui/NavigationController.h"
#include "tests/orders/HallWorld.h"
#include "util/ImageCache.h"

using orders_test::HallWorld;
using platform::Json;

namespace {

constexpr const char* kViewOrder = "/Home/ServerOrder/viewOrder";

}  // namespace

// The row's merchant and position go over as the row read them, and the page shows that shop on
// the map under the bar; its back item returns to the hall.
TEST(HallSegue, GoMapShowsTheRowsShopOnTheMap) {
    HallWorld w;
    Json nameless = HallWorld::order("43", 900);
    nameless["shop_name"] = nullptr;
    w.openHallWith(Json::array({HallWorld::order("41"), HallWorld::order("42", 700)}));
    w.waitOutToasts();

    w.hall()->goMap(platform::IndexPath::forRow(1, 0));
    w.app.advance(platform::kNavigationTransitionDuration);
    auto page = w.ui.visibleScreenAs<ShopMapViewController>();
    ASSERT_TRUE(page);
    const Json item = HallWorld::order("42", 700);
    EXPECT_EQ(page->shopName(), Json("店42"));
    EXPECT_EQ(page->shopLat(), item["user_latitude"]);
    EXPECT_EQ(page->shopLoc(), item["user_longitude"]);
    EXPECT_EQ(page->title(), "店42");
    EXPECT_EQ(page->mapview->frame(), platform::Rect(0, 64, 320, 504));
    ASSERT_EQ(page->mapview->annotations().size(), 1u);
    const auto shop = page->mapview->annotations().front()->coordinate();
    EXPECT_EQ(page->mapview->centerCoordinate().latitude, shop.latitude);
    EXPECT_EQ(page->mapview->centerCoordinate().longitude, shop.longitude);
    EXPECT_NEAR(platform::GeoMath::metersBetween(HallWorld::kCourier, shop), 700, 2);
    EXPECT_EQ(page->mapview->zoomLevel(), ShopMapViewController::kZoomLevel);
    auto marker = page->mapview->viewForAnnotation(page->mapview->annotations().front());
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->image().isEmpty()) << "the shop's picture, not a plain pin";

    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_EQ(w.ui.visibleScreen(), w.hall());

    // A shop without a name: nothing in the bar, never "(null)".
    HallWorld other;
    other.openHallWith(Json::array({nameless}));
    other.waitOutToasts();
    other.hall()->goMap(platform::IndexPath::forRow(0, 0));
    other.app.advance(platform::kNavigationTransitionDuration);
    page = other.ui.visibleScreenAs<ShopMapViewController>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->shopName().is_null());
    EXPECT_EQ(page->title(), "");
}

// A row that the list no longer holds leads nowhere.
TEST(HallSegue, GoMapOutsideTheRowsStays) {
    HallWorld w;
    w.openHallWith(Json::array({HallWorld::order("41")}));
    w.waitOutToasts();
    for (long row : {1L, -1L}) {
        w.hall()->goMap(platform::IndexPath::forRow(row, 0));
        w.app.advance(platform::kNavigationTransitionDuration);
        EXPECT_EQ(w.ui.visibleScreen(), w.hall()) << row;
    }
}

// "hallToStart" hands the order last chosen to the in-service screen, which loads it.
TEST(HallSegue, HallToStartOpensTheChosenOrder) {
    HallWorld w;
    w.openHallWith(Json::array({HallWorld::order("41")}));
    w.waitOutToasts();
    w.hall()->startOrderId = "41";
    w.hall()->performSegueWithIdentifier("hallToStart", w.hall());
    w.app.advance(platform::kNavigationTransitionDuration);
    auto screen = w.ui.visibleScreenAs<InServiceViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->valueForKey("issueId"), Json("41"));
    auto loads = w.app.requestsTo(kViewOrder);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].field("order_id"), "41");
}

// Row pictures come from the cache category "orderHallHead": downloaded once on the calling thread
// and stored, then read from the file.
TEST(HallSegue, RowPicturesComeFromTheirOwnCache) {
    HallWorld w;
    auto hall = w.hall();
    EXPECT_TRUE(hall->setNewsHeadImage(std::nullopt).isEmpty());
    const std::string url = "http://img.example/hall/row.png";
    auto png = platform::Image::named("map_ico_return").pngRepresentation();
    ASSERT_FALSE(png.empty());
    w.app.http->respondTo(
        url, testing_support::ScriptedHttpClient::makeResult(200, "image/png", std::string(png.begin(), png.end())));
    EXPECT_FALSE(hall->setNewsHeadImage(url).isEmpty());
    EXPECT_TRUE(ImageCache::readCached(ImageCache::pathForUrl("orderHallHead", url))) << "stored for the next time";
    EXPECT_FALSE(ImageCache::readCached(ImageCache::pathForUrl("serverHead", url)));
    w.app.http->clearResponders();
    EXPECT_FALSE(hall->setNewsHeadImage(url).isEmpty()) << "the stored file, not the server";
    EXPECT_TRUE(hall->setNewsHeadImage(std::string("http://img.example/hall/missing.png")).isEmpty());
}
