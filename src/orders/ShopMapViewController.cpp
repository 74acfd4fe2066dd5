/*
 * Shows one shop on a map. The constructor exposes the three private fields as keys, so a segue
 * can fill them by name before the view loads. loadView lays a map under the 64-point bar area.
 * viewDidLoad then reads the fields to title the bar, place one marker and centre the map on it.
 * As the map's delegate, the page supplies the marker's view, and the back button only pops the
 * page.
 */
#include "orders/ShopMapViewController.h"

#include "orders/ReturnBar.h"
#include "platform/foundation/Device.h"
#include "util/ShownText.h"

using platform::Json;

ShopMapViewController::ShopMapViewController() {
    // Each key writes and reads its field through the member pointer, so setValueForKey on
    // "shopLat" lands in shopLat_ and the getter returns it unchanged.
    const auto key = [this](const char* name, Json ShopMapViewController::*field) {
        registerKey(
            name, [this, field](const Json& value) { this->*field = value; }, [this, field] { return this->*field; });
    };
    key("shopName", &ShopMapViewController::shopName_);
    key("shopLat", &ShopMapViewController::shopLat_);
    key("shopLoc", &ShopMapViewController::shopLoc_);
}

void ShopMapViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(platform::Color::white());
    // Starts 64 points down, below the bar, and fills the rest of the screen's height.
    mapview = std::make_shared<platform::MapView>(platform::Rect{0, 64, screen.width, screen.height - 64});
    root->addSubview(mapview);
    setView(root);
}

void ShopMapViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setUpReturnBar(*this, shownText(&shopName_), &ShopMapViewController::leftDrawerButtonPress);
    mapview->delegate = std::static_pointer_cast<platform::MapViewDelegate>(self<ShopMapViewController>());
    // Single precision, as the hall reads the same position for the row's distance.
    const platform::Coordinate shop{platform::floatValue(&shopLat_), platform::floatValue(&shopLoc_)};
    auto marker = std::make_shared<platform::PointAnnotation>();
    marker->setCoordinate(shop);
    marker->setTitle(shownText(&shopName_));
    // Centre and zoom are set before the marker is added; the marker is the only annotation, so
    // viewForAnnotation is asked for this one alone.
    mapview->setCenterCoordinate(shop);
    mapview->setZoomLevel(kZoomLevel);
    mapview->addAnnotation(marker);
}

void ShopMapViewController::leftDrawerButtonPress() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::shared_ptr<platform::AnnotationView> ShopMapViewController::viewForAnnotation(
    platform::MapView&, const std::shared_ptr<platform::Annotation>& annotation) {
    auto marker = std::make_shared<platform::PinAnnotationView>();
    marker->setAnnotation(annotation);
    marker->setImage(platform::Image::named("details_img_shop"));
    // The picture's point, not its middle, marks the place.
    marker->setCenterOffset({0, -marker->frame().height() / 2});
    return marker;
}
