/*
 * Makes the map view on first request and lays it over the whole screen once the view has loaded.
 */
#include "demo/DemoMapViewController.h"

#include "platform/geo/MapView.h"

std::shared_ptr<platform::MapView> DemoMapViewController::mapView() {
    if (!mapView_) {
        mapView_ = std::make_shared<platform::MapView>();
        mapView_->setAutoresizingMask(platform::AutoresizingFlexibleWidth | platform::AutoresizingFlexibleHeight);
    }
    return mapView_;
}

void DemoMapViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto map = mapView();
    // The frame fills the current bounds, and the mask keeps it filling them on resize.
    map->setFrame({0, 0, view()->bounds().width(), view()->bounds().height()});
    view()->addSubview(map);
}
