#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/geo/GeoMath.h"
#include "platform/geo/MapView.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using testing_support::TestProcess;

namespace {

// A delegate like the in-service screen's: reused pins with a bubble around one shared view.
struct PinMaker : MapViewDelegate {
    std::shared_ptr<View> addressBar = std::make_shared<View>(Rect{0, 0, 200, 60});
    std::vector<std::string> asked;
    std::vector<Point> offsetsSet;
    int created = 0;
    std::shared_ptr<AnnotationView> selected;

    std::shared_ptr<AnnotationView> viewForAnnotation(MapView& map, const std::shared_ptr<Annotation>& a) override {
        asked.push_back(a->title().value_or("(none)"));
        auto view = map.dequeueReusableAnnotationViewWithIdentifier("mark");
        if (!view) {
            auto pin = std::make_shared<PinAnnotationView>("mark");
            pin->setAnimatesDrop(true);
            view = pin;
            ++created;
        }
        view->setCenterOffset({0, -view->frame().height() / 2});
        offsetsSet.push_back(view->centerOffset());
        view->setAnnotation(a);
        view->setPaopaoView(std::make_shared<CalloutView>(addressBar));
        view->setCanShowCallout(true);
        view->setSelected(true);
        return view;
    }
    void didSelectAnnotationView(MapView& map, const std::shared_ptr<AnnotationView>& view) override {
        selected = view;
        map.bringSubviewToFront(view);
    }
    std::shared_ptr<OverlayView> viewForOverlay(MapView&, const std::shared_ptr<Overlay>& overlay) override {
        auto line = std::dynamic_pointer_cast<Polyline>(overlay);
        if (!line) return nullptr;
        auto view = std::make_shared<PolylineView>(line);
        view->fillColor = Color::rgba(0, 1, 1, 1);
        view->strokeColor = Color::blue().withAlpha(0.7);
        view->lineWidth = 3.0;
        return view;
    }
};

std::shared_ptr<PointAnnotation> marker(Coordinate at, std::optional<std::string> title) {
    auto a = std::make_shared<PointAnnotation>();
    a->setCoordinate(at);
    a->setTitle(std::move(title));
    return a;
}

const Coordinate kShop{30.6587, 104.0648};

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        map->delegate = pins;
        map->setCenterCoordinate(kShop);
    }
    TestProcess app;
    std::shared_ptr<MapView> map = std::make_shared<MapView>(Rect{0, 64, 320, 305});
    std::shared_ptr<PinMaker> pins = std::make_shared<PinMaker>();
};

}  // namespace

TEST(MapView, ProjectionPutsTheCentreInTheMiddleAndDoublesWithEachZoomLevel) {
    TestProcess app;
    auto map = std::make_shared<MapView>(Rect{0, 64, 320, 305});
    map->setCenterCoordinate(kShop);
    map->setZoomLevel(14);
    Point middle = map->pointForCoordinate(kShop);
    EXPECT_NEAR(middle.x, 160, 1e-9);
    EXPECT_NEAR(middle.y, 152.5, 1e-9);
    Coordinate east = GeoMath::destination(kShop, 90, 1000);
    double at14 = map->pointForCoordinate(east).x - 160;
    map->setZoomLevel(15);
    EXPECT_NEAR(map->pointForCoordinate(east).x - 160, 2 * at14, 1e-6);
    EXPECT_GT(at14, 0);
    Coordinate back = map->coordinateForPoint(map->pointForCoordinate(east));
    EXPECT_NEAR(back.latitude, east.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, east.longitude, 1e-9);

    map->setZoomLevel(40);
    EXPECT_EQ(map->zoomLevel(), MapView::kMaxZoomLevel);
    map->setZoomLevel(1);
    EXPECT_EQ(map->zoomLevel(), MapView::kMinZoomLevel);
    map->setZoomLevel(std::floor(14.7) - 1);
    EXPECT_EQ(map->zoomLevel(), 13);
}

TEST_F(MapViewTest, MarkersGetTheirViewsFromTheDelegateAndViewsAreReused) {
    auto shop = marker(kShop, "川味小馆");
    auto start = marker(GeoMath::destination(kShop, 0, 300), std::nullopt);
    map->addAnnotations({shop, start});
    map->addAnnotation(shop);  // already there
    EXPECT_EQ(pins->asked, (std::vector<std::string>{"川味小馆", "(none)"}));
    EXPECT_EQ(pins->created, 2);
    ASSERT_EQ(map->annotations().size(), 2u);

    // The pin's offset was read before any picture: half the bare pin's height.
    EXPECT_EQ(pins->offsetsSet[0], (Point{0, -PinAnnotationView::kPinHeight / 2}));
    auto shopView = map->viewForAnnotation(shop);
    ASSERT_TRUE(shopView);
    EXPECT_EQ(shopView->superview(), map);
    EXPECT_EQ(shopView->annotation(), shop);
    // Centre on the marker's point, moved up by the offset.
    EXPECT_NEAR(shopView->center().x, 160, 1e-9);
    EXPECT_NEAR(shopView->center().y, 152.5 - PinAnnotationView::kPinHeight / 2, 1e-9);

    // A picture sizes the view and keeps it on its place.
    Image picture = Image::withBitmap(Bitmap::create(40, 50));
    shopView->setImage(picture);
    EXPECT_EQ(shopView->frame().size, (Size{40, 50}));
    EXPECT_NEAR(shopView->center().x, 160, 1e-9);

    // Clearing the map puts both views up for reuse; new markers take them.
    map->removeAnnotations(map->annotations());
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_FALSE(shopView->superview());
    EXPECT_FALSE(shopView->annotation());
    map->addAnnotation(marker(kShop, "配送地址"));
    map->addAnnotation(marker(kShop, "x"));
    map->addAnnotation(marker(kShop, "y"));
    EXPECT_EQ(pins->created, 3);
    EXPECT_EQ(pins->offsetsSet[2].y, -25);  // a reused view's height is that of its last picture
}

TEST_F(MapViewTest, SelectionOpensTheBubbleAroundTheSharedViewAndItTakesTouches) {    auto button = std::make_shared<View>(Rect{150, 10, 40, 40});
    pins->addressBar->addSubview(button);

    auto first = marker(kShop, "a");
    auto second = marker(GeoMath::destination(kShop, 90, 2000), "b");
    map->addAnnotations({first, second});
    auto firstView = map->viewForAnnotation(first);
    auto secondView = map->viewForAnnotation(second);
    // Both were selected by the delegate; the one bar now sits in the last bubble.
    EXPECT_TRUE(secondView->isCalloutShown());
    EXPECT_EQ(pins->addressBar->superview(), secondView->paopaoView());

    map->selectAnnotation(first, true);
    EXPECT_EQ(pins->selected, firstView);
    EXPECT_FALSE(secondView->isSelected());
    EXPECT_EQ(pins->addressBar->superview(), firstView->paopaoView());
    EXPECT_EQ(map->subviews().back(), firstView);  // the delegate brought it to the front
    EXPECT_EQ(firstView->paopaoView()->frame(),
              (Rect{(PinAnnotationView::kPinWidth - 200) / 2, -60, 200, 60}));

    // The bubble lies above the marker, outside its bounds, and still takes the tap.
    Point onButton = button->convertPointToView({20, 20}, map.get());
    EXPECT_EQ(map->hitTest(onButton), button);

    // A tap on a marker selects it.
    secondView->touchesEnded({}, {});
    EXPECT_EQ(pins->selected, secondView);
    EXPECT_TRUE(secondView->isCalloutShown());
}

TEST_F(MapViewTest, OverlaysKeepTheirStylesAndUserLocationLayer) {    auto line = std::make_shared<Polyline>(std::vector<Coordinate>{kShop, {30.67, 104.06}});
    struct Other : Overlay {};
    auto other = std::make_shared<Other>();
    map->addOverlay(line);
    map->addOverlay(other);
    ASSERT_EQ(map->overlays().size(), 2u);
    auto style = map->viewForOverlay(line);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->strokeColor, Color::rgba(0, 0, 1, 0.7));
    EXPECT_EQ(style->lineWidth, 3.0);
    EXPECT_FALSE(map->viewForOverlay(other));
    map->removeOverlays(map->overlays());
    EXPECT_TRUE(map->overlays().empty());
    EXPECT_FALSE(map->viewForOverlay(line));

    EXPECT_FALSE(map->userLocation());
    UserLocation here;
    here.location.coordinate = kShop;
    map->updateLocationData(here);
    map->setShowsUserLocation(false);
    ASSERT_TRUE(map->userLocation());
    EXPECT_EQ(map->userLocation()->location.coordinate, kShop);
    EXPECT_FALSE(map->showsUserLocation());
}

TEST(MapView, FitsARectangleOfMapPointsInsideItsPadding) {
    TestProcess process;
    MapView map(Rect{0, 64, 320, 305});
    const Coordinate a{30.67, 104.06}, b{30.69, 104.07};
    const MapRect rect = MapRect::containing(GeoMath::mapPointForCoordinate(b), GeoMath::mapPointForCoordinate(a));
    const EdgeInsets padding{82, 20, 20, 20};
    map.setVisibleMapRect(rect, padding);
    const double zoom = map.zoomLevelToFit(rect, padding);
    EXPECT_EQ(map.zoomLevel(), zoom);
    // Both corners land inside the padded area; the tighter side touches its edges.
    const Point pa = map.pointForCoordinate(a), pb = map.pointForCoordinate(b);
    EXPECT_NEAR(pb.y, 82, 1e-6);
    EXPECT_NEAR(pa.y, 305 - 20, 1e-6);
    EXPECT_GT(pa.x, 20);
    EXPECT_LT(pb.x, 300);
    EXPECT_NEAR((pa.x + pb.x) / 2, 160, 1e-6);
    // One zoom level more would not fit; levels stay within the map's range.
    EXPECT_EQ(map.zoomLevelToFit(MapRect{{0, 0}, 0, 0}, padding), MapView::kMaxZoomLevel);
    EXPECT_EQ(map.zoomLevelToFit(rect, {400, 0, 0, 0}), MapView::kMinZoomLevel);
}

// An open bubble slides sideways to stay on the map as its marker nears an edge, and follows the
// marker as the map moves; the marker's own place does not change.
TEST_F(MapViewTest, AnOpenBubbleStaysWithinTheMap) {
    map->setZoomLevel(16);
    const double step = map->mapPointsPerPoint();
    auto at = [&](double pointsEast) {
        MapPoint p = GeoMath::mapPointForCoordinate(kShop);
        return GeoMath::coordinateForMapPoint({p.x + pointsEast * step, p.y});
    };
    for (double east : {0.0, 140.0, -150.0}) {
        SCOPED_TRACE(east);
        auto a = marker(at(east), "店");
        map->addAnnotation(a);
        auto view = map->viewForAnnotation(a);
        ASSERT_TRUE(view->isCalloutShown());
        const Rect bubble = view->paopaoView()->convertRectToView(view->paopaoView()->bounds(), map.get());
        EXPECT_GE(bubble.minX(), 0);
        EXPECT_LE(bubble.maxX(), 320);
        EXPECT_NEAR(view->center().x, 160 + east, 0.01) << "the marker stays on its place";
        if (east == 0) {
            EXPECT_NEAR(bubble.midX(), 160, 0.01);
        }
        map->removeAnnotation(a);
    }
    auto a = marker(kShop, "店");
    map->addAnnotation(a);
    map->setCenterCoordinate(at(-150));  // the marker moves 150 points to the right
    const auto view = map->viewForAnnotation(a);
    const Rect bubble = view->paopaoView()->convertRectToView(view->paopaoView()->bounds(), map.get());
    EXPECT_NEAR(bubble.maxX(), 320, 0.01);
}

// The shared view stays in the bubble that opened last while the map moves under the markers.
TEST_F(MapViewTest, MovingTheMapLeavesTheSharedViewInTheLastBubble) {
    std::vector<std::shared_ptr<PointAnnotation>> markers;
    for (int i = 0; i < 6; ++i) markers.push_back(marker({kShop.latitude + i * 0.001, kShop.longitude}, "店"));
    // Added last to first, so that the marker added last is not the one the map keeps last.
    for (auto m = markers.rbegin(); m != markers.rend(); ++m) map->addAnnotation(*m);
    auto last = map->viewForAnnotation(markers.front());
    ASSERT_EQ(pins->addressBar->superview(), last->paopaoView());
    for (double zoom : {14.0, 17.0, 15.0}) {
        map->setZoomLevel(zoom);
        map->setCenterCoordinate(markers[static_cast<std::size_t>(zoom) % 6]->coordinate());
        EXPECT_EQ(pins->addressBar->superview(), last->paopaoView()) << zoom;
    }
}
