// The in-service screen's map half: the map under the order panel, the shop's marker, walking
// routes to the shop and to the customer with their end markers, centring and zoom, the marker
// pictures and the bubble that shows the shared address bar.
#include <cmath>
#include <filesystem>

#include "map/MapAddressView.h"
#include "map/RouteAnnotation.h"
#include "orders/InServiceViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/geo/CalloutView.h"
#include "platform/geo/GeoMath.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "widgets/MessageHUD.h"

using platform::Json;

namespace {

// Every marker is dequeued and created under this one reuse identifier. Shop, customer and courier
// markers therefore share one pool, and viewForAnnotation sets the picture again on each reuse.
constexpr const char* kMarkerIdentifier = "xidanMark";
// This is the customer end marker's title. viewForAnnotation compares titles against it to pick
// the customer picture, so both uses depend on this one string.
constexpr const char* kCustomerTitle = "配送地址";
// These are the values of routeStatus_. startRoute sets one before the search, and
// onGetWalkingRouteResult reads it to title the end marker.
constexpr const char* kRouteToShop = "1";
constexpr const char* kRouteToCustomer = "2";
// Room around a route's ends for their markers and the bubble over them.
constexpr platform::EdgeInsets kRouteEndsRoom{82, 20, 20, 20};

// Latitude comes first, and every caller below passes the pair in that order.
platform::Coordinate coordinateOf(float latitude, float longitude) { return {latitude, longitude}; }

}  // namespace

// The map is 220 points tall on a screen 480 points high and 305 points on any other, and it
// starts 64 points down. Index 0 puts it behind every other subview, under the order panel. The
// address bar view is loaded once here, and viewForAnnotation later wraps it in every marker's
// bubble.
void InServiceViewController::setUpMap() {
    const int screenHeight = static_cast<int>(platform::Device::current()->screenSize().height);
    mapview = std::make_shared<platform::MapView>(platform::Rect{0, 64, 320, screenHeight == 480 ? 220.0 : 305.0});
    mapview->setZoomLevel(14);
    view()->insertSubview(mapview, 0);
    bgView = MapAddressView::viewFromNIB();
    routesearch = std::make_shared<platform::RouteSearch>();
}

// The delegates are set on each appearance, not in setUpMap. Map events and route results reach
// the methods below only after this has run.
void InServiceViewController::mapWillAppear() {
    mapview->viewWillAppear();
    mapview->delegate = std::static_pointer_cast<platform::MapViewDelegate>(me());
    routesearch->delegate = std::static_pointer_cast<platform::RouteSearchDelegate>(me());
}

// Both points are projected to map points and measured between, which gives metres for
// zoomLevelForDistance.
float InServiceViewController::metresBetween(float latitudeA, float longitudeA, float latitudeB, float longitudeB) {
    using platform::GeoMath;
    return static_cast<float>(GeoMath::metersBetweenMapPoints(
        GeoMath::mapPointForCoordinate(coordinateOf(latitudeA, longitudeA)),
        GeoMath::mapPointForCoordinate(coordinateOf(latitudeB, longitudeB))));
}

// For example, 12000 m gives level 13, 7000 m gives 14 and 3000 m gives 15.
int InServiceViewController::zoomLevelForDistance(float metres) {
    if (metres > 10000) return 13;
    if (metres > 5000 && metres < 10000) return 14;
    return 15;
}

// ifAddPoint makes this run only once. Later calls return at once, so the shop marker is placed,
// centred and zoomed to 16 only on the first call.
void InServiceViewController::addPointAnnotation() {
    if (ifAddPoint) return;
    ifAddPoint = true;
    // Clearing first leaves annotationsArray holding only this marker.
    annotationsArray.clear();
    const auto at = coordinateOf(platform::floatValue(&navLat), platform::floatValue(&navLoc));
    pointAnnotation = std::make_shared<platform::PointAnnotation>();
    pointAnnotation->setCoordinate(at);
    pointAnnotation->setTitle(fieldText(shopDict, "shop_name"));
    pointAnnotation->setSubtitle(platform::format(" %@ ", fieldText(shopDict, "user_address")));
    annotationsArray.push_back(pointAnnotation);
    mapview->setCenterCoordinate(at);
    mapview->setZoomLevel(16);
    mapview->addAnnotations(annotationsArray);
}

void InServiceViewController::walkBtn() { startRoute(false); }

void InServiceViewController::walkBtn2() { startRoute(true); }

// This plans a walking route from startLat/startLoc. When toCustomer is false it goes to
// navLat/navLoc, the shop marker's point; when true it goes to shopDict's address_lat/address_ing.
void InServiceViewController::startRoute(bool toCustomer) {
    startFixFor(toCustomer ? kFixDoesNothingMore : kFixCentresMap);
    // Only one overlay is tracked. An earlier one still showing is hidden before the new one
    // replaces it in the weak routeOverlay_.
    if (auto earlier = routeOverlay_.lock()) earlier->hide(true);
    auto overlay = MessageHUD::showMessag(std::string("定位中"), view());
    routeOverlay_ = overlay;

    const float fromLatitude = platform::floatValue(Json(startLat));
    const float fromLongitude = platform::floatValue(Json(startLoc));
    const float toLatitude = toCustomer ? platform::floatValue(platform::lookup(shopDict, "address_lat"))
                                        : platform::floatValue(&navLat);
    const float toLongitude = toCustomer ? platform::floatValue(platform::lookup(shopDict, "address_ing"))
                                         : platform::floatValue(&navLoc);
    // Until the result arrives, the map centres on the midpoint and zooms by the straight-line
    // distance. For example, (31.00, 121.00) to (31.02, 121.04) centres on (31.01, 121.02).
    mapview->setCenterCoordinate(
        coordinateOf((fromLatitude + toLatitude) / 2, (fromLongitude + toLongitude) / 2));
    mapview->setZoomLevel(
        zoomLevelForDistance(metresBetween(fromLatitude, fromLongitude, toLatitude, toLongitude)));

    // This is set before the search starts, because the result handler reads it to choose the end
    // marker's title.
    routeStatus_ = toCustomer ? kRouteToCustomer : kRouteToShop;
    // A search that cannot start brings no result to take the overlay away.
    if (!routesearch->walkingSearch(coordinateOf(fromLatitude, fromLongitude), coordinateOf(toLatitude, toLongitude)) &&
        overlay)
        overlay->hide(true);
}

void InServiceViewController::onGetWalkingRouteResult(platform::RouteSearch&, const platform::WalkingRouteResult& result,
                                                      int errorCode) {
    // This runs on success and failure alike. The HUDs go, and every marker and overlay is
    // cleared, so a failed search leaves no markers on the map.
    platform::ProgressHUD::hideAllHUDsForView(view(), true);
    mapview->removeAnnotations(mapview->annotations());
    mapview->removeOverlays(mapview->overlays());
    // Only the first route is drawn.
    if (errorCode == platform::RouteSearch::kNoError && !result.routes.empty()) {
        const auto& route = result.routes.front();
        std::vector<platform::Coordinate> line;
        // The steps' point lists are joined into one polyline. With fewer than two points in
        // total, no line is added.
        for (const auto& step : route.steps) line.insert(line.end(), step.points.begin(), step.points.end());
        if (line.size() >= 2) mapview->addOverlay(std::make_shared<platform::Polyline>(std::move(line)));

        // The start marker goes on at step 0 and the end marker at the last step. With a single
        // step only the start marker is added, because the loop's one pass takes the first branch.
        const std::size_t steps = route.steps.size();
        for (std::size_t i = 0; i < steps; ++i) {
            if (i == 0) {
                auto start = std::make_shared<RouteAnnotation>();
                start->setCoordinate(route.startingLocation);
                start->setType(0);
                mapview->addAnnotation(start);
            } else if (i == steps - 1) {
                auto end = std::make_shared<RouteAnnotation>();
                end->setCoordinate(route.terminalLocation);
                // A to-shop end takes the shop's name, so it gets the shop picture. A to-customer
                // end takes kCustomerTitle and the customer picture. The untitled start marker
                // gets the courier picture.
                if (routeStatus_ == kRouteToShop) {
                    end->setTitle(fieldText(shopDict, "shop_name"));
                    end->setSubtitle(platform::format(" %@ ", fieldText(shopDict, "user_address")));
                } else if (routeStatus_ == kRouteToCustomer) {
                    end->setTitle(std::string(kCustomerTitle));
                    end->setSubtitle(platform::format(" %@ ", fieldText(shopDict, "address")));
                }
                end->setType(1);
                mapview->addAnnotation(end);
            }
        }
        // A route longer than its distance's zoom level shows is fitted first, so that both ends
        // and the bubble stay in sight.
        const auto ends = platform::MapRect::containing(platform::GeoMath::mapPointForCoordinate(route.startingLocation),
                                                        platform::GeoMath::mapPointForCoordinate(route.terminalLocation));
        // The map is fitted only when the fitting zoom is lower than the current one, that is,
        // when the two ends would not both be in view.
        if (mapview->zoomLevelToFit(ends, kRouteEndsRoom) < mapview->zoomLevel())
            mapview->setVisibleMapRect(ends, kRouteEndsRoom);
    }
    // This runs after every result, even a failed one. It drops the fraction and zooms out one
    // more level, for example 14.6 becomes 13.
    mapview->setZoomLevel(std::trunc(mapview->zoomLevel()) - 1);
}

std::shared_ptr<platform::AnnotationView> InServiceViewController::viewForAnnotation(
    platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) {
    // A pooled marker is reused if there is one; otherwise a red pin that drops in is made.
    auto marker = map.dequeueReusableAnnotationViewWithIdentifier(kMarkerIdentifier);
    if (!marker) {
        auto pin = std::make_shared<platform::PinAnnotationView>(kMarkerIdentifier);
        pin->setPinColor(platform::PinAnnotationView::PinColorRed);
        pin->setAnimatesDrop(true);
        marker = pin;
    }
    // The marker is raised by half its frame height, so its bottom edge sits on the coordinate.
    // This is set again on reused views.
    marker->setCenterOffset({0, -marker->frame().height() / 2});
    marker->setAnnotation(annotation);
    const auto title = annotation->title();
    const char* picture = "details_img_me";
    // A title equal to the shop's name picks the shop picture and one equal to kCustomerTitle
    // picks the customer picture. Any other title, and no title at all, keeps the courier picture.
    if (title && *title == fieldText(shopDict, "shop_name")) picture = "details_img_shop";
    else if (title && *title == kCustomerTitle) picture = "details_img_customer";
    marker->setImage(platform::Image::named(picture));
    // Each marker gets a new bubble around the same bgView, so every bubble shows the one address
    // bar.
    marker->setPaopaoView(std::make_shared<platform::CalloutView>(bgView));
    marker->setCanShowCallout(true);
    marker->setDraggable(false);
    // The marker is selected as soon as it is made, so its bubble opens without a tap.
    marker->setSelected(true);
    return marker;
}

void InServiceViewController::didSelectAnnotationView(platform::MapView& map,
                                                      const std::shared_ptr<platform::AnnotationView>& view) {
    // The selected marker is raised above the others, so neighbouring markers do not cover its
    // bubble.
    map.bringSubviewToFront(view);
    map.setNeedsDisplay();
}

std::shared_ptr<platform::OverlayView> InServiceViewController::viewForOverlay(
    platform::MapView&, const std::shared_ptr<platform::Overlay>& overlay) {
    // Overlays that are not polylines get no view.
    auto line = std::dynamic_pointer_cast<platform::Polyline>(overlay);
    if (!line) return nullptr;
    auto style = std::make_shared<platform::PolylineView>(line);
    // The colour parts run from 0 to 1: a cyan fill and a blue stroke at 70% opacity, 3 points
    // wide.
    style->fillColor = platform::Color::rgba(0, 1, 1, 1);
    style->strokeColor = platform::Color::rgba(0, 0, 1, 0.7);
    style->lineWidth = 3.0;
    return style;
}

void InServiceViewController::centreMapOn(const platform::Location& location) {
    mapview->setCenterCoordinate(location.coordinate);
}

// The fix is passed to the map's location layer, but the map's own user dot stays off.
void InServiceViewController::showUserLocation(const platform::UserLocation& userLocation) {
    mapview->updateLocationData(userLocation);
    mapview->setShowsUserLocation(false);
}

// Empty names, absolute names and any name with a ".." part give none. The search paths are tried
// in order, and the first one holding a kMapBundleName directory wins, whether or not the file
// exists there. For example, "a.png" under "/r" gives "/r/<bundle>/a.png".
std::optional<std::string> InServiceViewController::getMyBundlePath1(const std::string& filename) {
    const std::filesystem::path name(filename);
    if (filename.empty() || name.is_absolute()) return std::nullopt;
    for (const auto& part : name)
        if (part == "..") return std::nullopt;
    for (const auto& folder : platform::ImageLibrary::shared()->searchPaths()) {
        std::error_code ec;
        const auto bundle = folder / kMapBundleName;
        if (std::filesystem::is_directory(bundle, ec)) return (bundle / name).string();
    }
    return std::nullopt;
}
