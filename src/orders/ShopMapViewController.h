#pragma once
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/geo/MapView.h"
#include "platform/ui/ViewController.h"

// A shop on the map: the page behind the hall's segue "mapDetail", which hands over the shop's
// name and position under the keys "shopName", "shopLat" and "shopLoc". The bar carries the name;
// the map under it is centred on the shop's marker. It sends no request.
class ShopMapViewController : public platform::ViewController, public platform::MapViewDelegate {
public:
    static constexpr const char* kSceneIdentifier = "shopMap";
    static constexpr double kZoomLevel = 16;

    ShopMapViewController();
    std::string className() const override { return "ShopMapViewController"; }

    // As they came: a text or a number, anything else reads as no name and a position of 0.
    const platform::Json& shopName() const { return shopName_; }
    const platform::Json& shopLat() const { return shopLat_; }
    const platform::Json& shopLoc() const { return shopLoc_; }

    void loadView() override;
    void viewDidLoad() override;
    void leftDrawerButtonPress();

    std::shared_ptr<platform::AnnotationView> viewForAnnotation(
        platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;

    std::shared_ptr<platform::MapView> mapview;

private:
    platform::Json shopName_;
    platform::Json shopLat_;
    platform::Json shopLoc_;
};
