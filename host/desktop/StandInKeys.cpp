/*
 * Opens screens from desktop keys without going through the app's own menus. Both openers start
 * from the app delegate's drawer controller. openOrderHistory presents the order scene over the
 * drawer, while openComplaint pushes the complaint scene onto the navigation controller that
 * topNavigation finds. Each returns a line describing the result.
 */
#include "host/desktop/StandInKeys.h"

#include "app/AppDelegate.h"
#include "app/StoryboardScenes.h"
#include "platform/kit/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "util/SBManager.h"

std::shared_ptr<platform::NavigationController> StandInKeys::topNavigation() {
    auto app = AppDelegate::appDelegate();
    auto drawer = app ? app->drawerController() : nullptr;
    if (!drawer) return nullptr;
    std::shared_ptr<platform::ViewController> top = drawer;
    while (auto presented = top->presentedViewController()) top = presented;
    // With nothing presented, the drawer's centre controller is used.
    if (top == drawer) top = drawer->centerViewController();
    // The result is null when the top controller is not a NavigationController, and openComplaint
    // reports that case.
    return std::dynamic_pointer_cast<platform::NavigationController>(top);
}

std::string StandInKeys::openOrderHistory() {
    auto app = AppDelegate::appDelegate();
    auto drawer = app ? app->drawerController() : nullptr;
    // Refused when anything is already presented over the drawer.
    if (!drawer || drawer->presentedViewController()) return "the order history opens over the main window only";
    SBManager::sharedSBManager()->storyboardWithName(StoryboardScenes::kStoryboardName, StoryboardScenes::kMyOrderScene,
                                                     true, drawer);
    return "order history opened";
}

std::string StandInKeys::openComplaint() {
    auto nav = topNavigation();
    if (!nav) return "no screen to open the complaint screen from";
    nav->pushViewController(SBManager::sharedSBManager()->getVCWithVCIdentifier(StoryboardScenes::kOrderComplaintScene,
                                                                                StoryboardScenes::kStoryboardName),
                            true);
    return "complaint screen opened";
}
