// The in-service map: zoom by distance, routes and their end markers, marker pictures and the
// bubble, centring on the courier, and routes that come too late.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>

#include "map/MapAddressView.h"
#include "map/RouteAnnotation.h"
#include "platform/geo/AnnotationView.h"
#include "platform/geo/GeoMath.h"
#include "platform/geo/Overlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/support/InServiceWorld.h"
#include "tests/support/TestProcess.h"

using testing_support::InServiceWorld;
using platform::Coordinate;
using platform::Json;
using testing_support::FakeRouteSearch;
using State = InServiceWorld::State;
using VC = InServiceViewController;

namespace {

// A comparable snapshot of one map annotation: its title and subtitle, the image name of its view,
// and its route-end type. The defaulted equality compares member by member, so whole marker lists
// can be checked against expected ones.
struct Marker {
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::string picture;
    int type;  // -1: not a route end
    bool operator==(const Marker&) const = default;
};

// Lets gtest print a failing Marker as {title, subtitle, picture, type}. An absent title or
// subtitle prints as "(none)".
std::ostream& operator<<(std::ostream& out, const Marker& m) {
    return out << "{" << m.title.value_or("(none)") << ", " << m.subtitle.value_or("(none)") << ", " << m.picture
               << ", " << m.type << "}";
}

// Walks the map's annotations in the map's own order, so tests that use ElementsAre also pin the
// order in which markers were added. The picture is the name of the image on the annotation's
// view, or empty when the map gives no view. The type comes only from annotations that are
// RouteAnnotation instances; every other annotation gets -1.
std::vector<Marker> markers(const VC& screen) {
    std::vector<Marker> out;
    for (const auto& a : screen.mapview->annotations()) {
        auto view = screen.mapview->viewForAnnotation(a);
        auto end = std::dynamic_pointer_cast<RouteAnnotation>(a);
        out.push_back({a->title(), a->subtitle(), view ? view->image().name() : "", end ? end->type() : -1});
    }
    return out;
}

// Two coordinates count as the same point when latitude and longitude each differ by strictly less
// than 1e-5 degrees.
bool near(Coordinate a, Coordinate b) {
    return std::abs(a.latitude - b.latitude) < 1e-5 && std::abs(a.longitude - b.longitude) < 1e-5;
}

// The courier's route-start marker has no title or subtitle and type 0, while both route ends use
// type 1. The subtitles keep their leading and trailing spaces because the comparison is exact.
const Marker kMe{std::nullopt, std::nullopt, "details_img_me", 0};
const Marker kShopEnd{"川味小馆", " 成都市青羊区人民中路一段18号 ", "details_img_shop", 1};
const Marker kCustomerEnd{"配送地址", " 成都市青羊区东城根上街88号 ", "details_img_customer", 1};

}  // namespace

// Each pair is a route length in metres and the zoom level expected for it. Lengths sit just
// below, on and just above 5000 and 10000; for example, 5000 gives 15 and 5001 gives 14. The
// metres are streamed into each failure so the failing row names itself.
TEST(InServiceMap, ZoomByTheRoutesLengthAtItsBoundaries) {
    const std::pair<float, int> cases[] = {{0, 15},     {4999.5f, 15}, {5000, 15},  {5001, 14},  {9999, 14},
                                           {10000, 15}, {10001, 13},   {50000, 13}};
    for (const auto& [metres, zoom] : cases) EXPECT_EQ(VC::zoomLevelForDistance(metres), zoom) << metres;
}

// The route is asked for with the map on the midpoint at the distance's zoom level; its result
// zooms out one level, after fitting both ends and the bubble into the map when they would not fit.
TEST(InServiceMap, ARouteCentresOnTheMidpointZoomsByDistanceThenOneLevelOutWithBothEndsInSight) {
    // metres is how far due east the shop lies from the courier. asked is the zoom expected while
    // the route is outstanding. fitted says whether the answered route must zoom out more than one
    // level to keep both ends and the bubble on the map.
    struct Case {
        double metres;
        int asked;
        bool fitted;
    };
    for (const auto& c : {Case{700, 15, false}, Case{7000, 14, true}, Case{12000, 13, true}}) {
        SCOPED_TRACE(c.metres);
        InServiceWorld w;
        // Route answers are held back so the map can be checked between the request and its
        // answer.
        w.answersRoutes = false;
        auto screen = w.open();
        Json order = InServiceWorld::order(State::ToShop);
        // Bearing 90 puts the shop c.metres due east of the courier, so the route length is
        // c.metres. For example, 7000 m asks at zoom 14, as in the distance table, and the
        // midpoint is the plain average of both coordinates.
        const Coordinate shop = platform::GeoMath::destination(InServiceWorld::kCourier, 90, c.metres);
        order["user_latitude"] = platform::format("%f", shop.latitude);
        order["user_longitude"] = platform::format("%f", shop.longitude);
        w.load(order);
        EXPECT_EQ(screen->mapview->zoomLevel(), c.asked);
        const auto centre = screen->mapview->centerCoordinate();
        EXPECT_NEAR(centre.latitude, (InServiceWorld::kCourier.latitude + shop.latitude) / 2, 1e-5);
        EXPECT_NEAR(centre.longitude, (InServiceWorld::kCourier.longitude + shop.longitude) / 2, 1e-5);
        // While the route is outstanding, exactly one busy indicator is up, carrying that text.
        EXPECT_EQ(w.busy(), std::vector<std::string>{"定位中"});
        w.answerRoutes();
        // At 700 m the answer lands exactly one level out, at 14. At 7000 m and 12000 m it must
        // land below asked − 1, because fitting zooms out further.
        if (c.fitted) EXPECT_LT(screen->mapview->zoomLevel(), c.asked - 1);
        else EXPECT_EQ(screen->mapview->zoomLevel(), c.asked - 1);
        EXPECT_THAT(markers(*screen), testing::ElementsAre(kMe, kShopEnd));
        // Layout runs first so the annotation views' frames reflect the zoom that the answer set.
        w.ui.layout();
        const auto bounds = screen->mapview->bounds();
        for (const auto& a : screen->mapview->annotations()) {
            auto frame = screen->mapview->viewForAnnotation(a)->frame();
            // Both corners of every annotation view's frame must lie inside the map's bounds.
            EXPECT_TRUE(bounds.contains({frame.minX(), frame.minY()}) && bounds.contains({frame.maxX(), frame.maxY()}));
        }
        // The bubble's bounds are converted into map coordinates; a negative top would mean it is
        // clipped above the map.
        auto bubble = screen->bgView->convertRectToView(screen->bgView->bounds(), screen->mapview.get());
        EXPECT_GE(bubble.minY(), 0) << "the bubble over the shop is in sight";
        // Once 0.3 s pass, the busy indicator is gone.
        w.app.advance(0.3);
        EXPECT_TRUE(w.busy().empty());
    }
}

// steps is the number of steps in the fake route, and errorCode is the result passed along with
// the answer; 0 means success.
TEST(InServiceMap, EndMarkersAndPicturesByTheRouteAndItsSteps) {
    struct Case {
        const char* what;
        State state;
        int steps;
        int errorCode;
        std::vector<Marker> expected;
    };
    const Case cases[] = {
        {"to the shop", State::ToShop, 3, 0, {kMe, kShopEnd}},
        {"to the customer", State::Delivering, 2, 0, {kMe, kCustomerEnd}},
        {"a route of one step", State::ToShop, 1, 0, {kMe}},
        {"a route without steps", State::ToShop, 0, 0, {}},
        {"no route found", State::Delivering, 3, platform::RouteSearch::kResultNotFound, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InServiceWorld w;
        w.answersRoutes = false;
        auto screen = w.open();
        w.load(InServiceWorld::order(c.state));
        // The latest search is answered with a route built from its own endpoints, so the geometry
        // matches what was asked.
        const auto& search = w.routes->searches().back();
        // The zoom is read before the answer. Every outcome zooms out by at least one level, and a
        // failed search by exactly one.
        const double zoom = screen->mapview->zoomLevel();
        w.routes->answerLast(FakeRouteSearch::route(search.from, search.to, c.steps), c.errorCode);
        w.app.settle();
        EXPECT_EQ(markers(*screen), c.expected);
        EXPECT_LE(screen->mapview->zoomLevel(), zoom - 1);
        if (c.errorCode != 0) {
            EXPECT_EQ(screen->mapview->zoomLevel(), zoom - 1);
        }
        // A line overlay exists only for a successful route of at least one step. A one-step route
        // still gets its line but loses its end marker.
        EXPECT_EQ(screen->mapview->overlays().size(), c.steps >= 1 && c.errorCode == 0 ? 1u : 0u)
            << "the route's line, under its markers";
        // With no markers there is no bubble to check.
        if (c.expected.empty()) continue;
        // The bubble with the address bar opens over the marker added last.
        auto last = screen->mapview->viewForAnnotation(screen->mapview->annotations().back());
        ASSERT_TRUE(last->isCalloutShown());
        // The callout's custom view is bgView, and bgView has been moved into that callout's
        // paopao view.
        EXPECT_EQ(last->paopaoView()->customView(), screen->bgView);
        EXPECT_EQ(screen->bgView->superview(), last->paopaoView());
    }
}

// A not-grabbed order gets a single plain marker (type -1, not a route end) on the shop. The map
// centres on it at zoom 16 with its callout open.
TEST(InServiceMap, TheShopMarkerOncePerAppearance) {
    InServiceWorld w;
    auto screen = w.open();
    Json order = InServiceWorld::order(State::NotGrabbed);
    w.load(order);
    ASSERT_EQ(screen->mapview->annotations().size(), 1u);
    EXPECT_EQ(markers(*screen).front(), (Marker{"川味小馆", " 成都市青羊区人民中路一段18号 ", "details_img_shop", -1}));
    const Coordinate at = screen->mapview->centerCoordinate();
    EXPECT_NEAR(at.latitude, InServiceWorld::kShop.latitude, 1e-5);
    EXPECT_EQ(screen->mapview->zoomLevel(), 16);
    EXPECT_TRUE(screen->mapview->viewForAnnotation(screen->pointAnnotation)->isCalloutShown());

    // A refresh within the same appearance reloads, but the marker count stays at one.
    screen->refreshData();
    w.load(order);
    EXPECT_EQ(screen->mapview->annotations().size(), 1u) << "a later load of the same appearance adds none";

    // Each appearance adds one more at the same place.
    screen->viewWillAppear(false);
    // After viewWillAppear, the next load counts as a new appearance and adds a second marker.
    w.load(order);
    EXPECT_EQ(screen->mapview->annotations().size(), 2u);
}

TEST(InServiceMap, TheFirstFixCentresOnTheCourierOnTheWayToTheShopOnly) {
    for (State state : {State::ToShop, State::Delivering}) {
        InServiceWorld w;
        auto screen = w.open();
        w.load(InServiceWorld::order(state));
        const Coordinate midpoint = screen->mapview->centerCoordinate();
        // The fix differs from the courier's start position, so a recentring can be told apart
        // from the load's own centring.
        const Coordinate fix{30.671, 104.061};
        w.deliverFix(fix);
        if (state == State::ToShop) EXPECT_TRUE(near(screen->mapview->centerCoordinate(), fix));
        else EXPECT_TRUE(near(screen->mapview->centerCoordinate(), midpoint)) << "the customer route stays centred";
        // The fix goes to the map's user-location layer, which stays hidden.
        ASSERT_TRUE(screen->mapview->userLocation());
        EXPECT_TRUE(near(screen->mapview->userLocation()->location.coordinate, fix));
        EXPECT_FALSE(screen->mapview->showsUserLocation());
    }
}

TEST(InServiceMap, ALateRouteNeverDrawsOverTheOneAskedForLast) {
    InServiceWorld w;
    w.answersRoutes = false;
    auto screen = w.open();
    // A delivering load asks for the route to the shop, then the one to the customer.
    w.load(InServiceWorld::order(State::Delivering));
    // A delivering load makes two searches: index 0 leads to the shop, and index 1 goes on to the
    // customer.
    ASSERT_EQ(w.routes->searches().size(), 2u);
    const auto toShop = w.routes->searches()[0];
    const auto toCustomer = w.routes->searches()[1];
    // The searches are answered in reverse order. The shop route arrives last yet is dropped, so
    // the customer route's markers remain.
    w.routes->answer(1, FakeRouteSearch::route(toCustomer.from, toCustomer.to, 2));
    w.routes->answer(0, FakeRouteSearch::route(toShop.from, toShop.to, 2));
    w.app.settle();
    EXPECT_THAT(markers(*screen), testing::ElementsAre(kMe, kCustomerEnd));

    // A route asked for by a load whose order has since changed hands comes to nothing.
    screen->refreshData();
    // The ToShop load asks for a new route. The OthersOrder load then hands the order to another
    // courier before answerLast answers that search, so the markers from before stay.
    w.load(InServiceWorld::order(State::ToShop));
    screen->refreshData();
    w.load(InServiceWorld::order(State::OthersOrder));
    w.routes->answerLast(FakeRouteSearch::route(toShop.from, toShop.to, 2));
    w.app.settle();
    EXPECT_THAT(markers(*screen), testing::ElementsAre(kMe, kCustomerEnd));
    w.app.advance(0.3);
    EXPECT_TRUE(w.busy().empty()) << "its overlay went with it";
}

TEST(InServiceMap, TheCentreButtonSitsOnTheMapAndAsksForAFix) {
    InServiceWorld w;
    auto screen = w.open();
    w.load(InServiceWorld::order(State::ToShop));
    w.deliverFix(InServiceWorld::kCourier);
    // locButton is held weakly, so it is locked before use.
    auto button = screen->locButton.lock();
    ASSERT_TRUE(button && !button->isHidden());
    w.ui.layout();
    // The button's bottom edge sits 10 points above the map's bottom edge, within half a point.
    EXPECT_NEAR(button->frame().maxY(), screen->mapview->frame().maxY() - 10, 0.5);
    // A tap restarts location once, as the start count shows. The fix that follows recentres the
    // map in the ToShop state.
    const int starts = w.app.location->startCount();
    ASSERT_TRUE(w.ui.tap(button));
    EXPECT_EQ(w.app.location->startCount(), starts + 1);
    const Coordinate fix{30.668, 104.058};
    w.deliverFix(fix);
    EXPECT_TRUE(near(screen->mapview->centerCoordinate(), fix));
}

// A file of the map's bundle is found in the first resource folder that holds the bundle; without a
// bundle, or for a name that is empty or would leave it, there is none.
TEST(InServiceMap, BundlePathsLieInsideTheMapsBundle) {
    testing_support::TestProcess process;
    // Before any resource folder is registered, the lookup finds no bundle.
    EXPECT_FALSE(VC::getMyBundlePath1("images/icon_nav_start.png")) << "no bundle among the resources";

    namespace fs = std::filesystem;
    // The bundle folder, named kMapBundleName, is created with an images subfolder under the
    // process's home resources, and that folder is registered as a search path.
    const fs::path resources = process.home() / "resources";
    const fs::path bundle = resources / VC::kMapBundleName;
    fs::create_directories(bundle / "images");
    platform::ImageLibrary::shared()->addSearchPath(resources);
    EXPECT_EQ(VC::getMyBundlePath1("images/icon_nav_start.png"), (bundle / "images/icon_nav_start.png").string());
    EXPECT_EQ(VC::getMyBundlePath1("not-there.png"), (bundle / "not-there.png").string())
        << "the path of the name, whether or not a file is there";
    // An empty name, an absolute path, and paths whose .. parts climb out of the bundle all yield
    // no path.
    for (const char* name : {"", "/etc/passwd", "../outside.png", "images/../../outside.png"})
        EXPECT_FALSE(VC::getMyBundlePath1(name)) << name;
}
