#pragma once
#include <cstdint>
#include <memory>

#include "platform/kit/DrawerController.h"

// The effects the drawer container plays on a drawer while it opens and closes. Start-up asks it
// for the effect of the side that moves on every movement. Both sides use the container's parallax
// (type 4); the types 1 to 3 pick the container's other effects, any other type this app's own
// stretch.
class DrawerVisualStateManager : public std::enable_shared_from_this<DrawerVisualStateManager> {
public:
    static constexpr std::int64_t kSlide = 1;
    static constexpr std::int64_t kSlideAndScale = 2;
    static constexpr std::int64_t kSwingingDoor = 3;
    static constexpr std::int64_t kParallax = 4;
    static constexpr double kParallaxFactor = 2.0;

    // The one instance, made on first use with both sides set to the parallax.
    static std::shared_ptr<DrawerVisualStateManager> sharedManager();

    // The effect for the left drawer (side 1) or, for any other side, the right one's type.
    platform::DrawerVisualStateBlock drawerVisualStateBlockForDrawerSide(platform::DrawerSide drawerSide);

    std::int64_t leftDrawerAnimationType = kParallax;
    std::int64_t rightDrawerAnimationType = kParallax;
    // The maximum width of the drawer the stretch effect last moved.
    double maxDrawerWidth = 0;

private:
    platform::DrawerVisualStateBlock stretchVisualStateBlock();
};
