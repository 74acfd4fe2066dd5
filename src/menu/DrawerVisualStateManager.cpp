/*
 * Supplies the drawer container with a visual-state callback for each side, chosen by that side's
 * animation type on the shared instance. Types 1 to 4 return the container's built-in effects. Any
 * other type returns a stretch callback, which holds the manager weakly and records on it the
 * maximum width of the drawer it last moved.
 */
#include "menu/DrawerVisualStateManager.h"

#include "platform/foundation/Process.h"

using platform::DrawerController;
using platform::DrawerSide;
using platform::Transform3D;

std::shared_ptr<DrawerVisualStateManager> DrawerVisualStateManager::sharedManager() {
    return platform::Process::current().single<DrawerVisualStateManager>();
}

platform::DrawerVisualStateBlock DrawerVisualStateManager::drawerVisualStateBlockForDrawerSide(DrawerSide drawerSide) {
    // Any side other than Left uses the right drawer's type.
    const std::int64_t type = drawerSide == DrawerSide::Left ? leftDrawerAnimationType : rightDrawerAnimationType;
    switch (type) {
        case kSlide: return DrawerController::slideVisualStateBlock();
        case kSlideAndScale: return DrawerController::slideAndScaleVisualStateBlock();
        case kSwingingDoor: return DrawerController::swingingDoorVisualStateBlock();
        case kParallax: return DrawerController::parallaxVisualStateBlock(kParallaxFactor);
        default: return stretchVisualStateBlock();
    }
}

// The drawer stays where it is while the centre slides over it; pulled past its width, it widens
// from its outer edge.
platform::DrawerVisualStateBlock DrawerVisualStateManager::stretchVisualStateBlock() {
    // Reset each time a stretch callback is built; the callback then overwrites it with the moving
    // drawer's maximum width.
    maxDrawerWidth = 1.0;
    // Held weakly so the callback, which the container keeps, does not keep the manager alive;
    // shared_from_this requires the manager to be owned by a shared_ptr.
    std::weak_ptr<DrawerVisualStateManager> weak = shared_from_this();
    return [weak](DrawerController& drawer, DrawerSide side, double percentVisible) {
        auto manager = weak.lock();
        if (!manager) return;
        std::shared_ptr<platform::ViewController> drawerScreen;
        double direction = 0;
        // For a side that is neither Left nor Right, drawerScreen stays null and direction stays
        // 0, so no transform is applied.
        if (side == DrawerSide::Left) {
            drawerScreen = drawer.leftDrawerViewController();
            manager->maxDrawerWidth = drawer.maximumLeftDrawerWidth();
            direction = 0.5;
        } else if (side == DrawerSide::Right) {
            drawerScreen = drawer.rightDrawerViewController();
            manager->maxDrawerWidth = drawer.maximumRightDrawerWidth();
            direction = -0.5;
        }
        Transform3D transform = Transform3D::identity();
        // Example: a 250-point drawer at 1.2 visible is scaled to 1.2 wide and translated by (1.2
        // − 1) × 250 × 0.5 = 25, positive for the left drawer and negative for the right. At 1.0
        // or less, the identity is set, which undoes any earlier stretch.
        if (percentVisible > 1.0) {
            transform = Transform3D::makeScale(percentVisible, 1.0, 1.0);
            transform = Transform3D::translate(transform, (percentVisible - 1.0) * manager->maxDrawerWidth * direction,
                                               0, 0);
        }
        if (drawerScreen) drawerScreen->view()->layer().setTransform(transform);
    };
}
