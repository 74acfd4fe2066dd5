#pragma once
#include <memory>

#include "platform/ui/ViewController.h"

namespace platform {
class MapView;
}

// A map that fills the pane.
class DemoMapViewController : public platform::ViewController {
public:
    std::string className() const override { return "DemoMapViewController"; }
    void viewDidLoad() override;
    // Made on first use, resizing with its screen.
    std::shared_ptr<platform::MapView> mapView();

private:
    std::shared_ptr<platform::MapView> mapView_;
};
