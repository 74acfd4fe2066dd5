#pragma once
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"

// Keys that open screens whose openers are still being built, the way those openers will open
// them: the order history as the side menu presents it, the complaint screen as the in-service
// screen pushes it. Each returns a line saying what happened.
class StandInKeys {
public:
    static std::string openOrderHistory();
    static std::string openComplaint();
    // The navigation controller of the screen on top: the last one presented over the main
    // window, or the drawer's centre.
    static std::shared_ptr<platform::NavigationController> topNavigation();
};
