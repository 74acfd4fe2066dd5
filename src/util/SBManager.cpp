/*
 * Builds storyboard scenes by identifier and shows them, either by presenting them on a screen or
 * by pushing them onto a navigation controller. The two delayed overloads post their work to the
 * main loop and hold the target screen only weakly. If that screen is gone by the time the delay
 * ends, nothing is shown. The posted work goes back through the shared instance, so it never
 * captures this object.
 */
#include "util/SBManager.h"

#include "platform/foundation/Process.h"
#include "platform/ui/Storyboard.h"

using platform::NavigationController;
using platform::ViewController;

// The same object each time, as the process's single<SBManager>() hands it out.
std::shared_ptr<SBManager> SBManager::sharedSBManager() { return platform::Process::current().single<SBManager>(); }

std::shared_ptr<ViewController> SBManager::getVCWithVCIdentifier(const std::string& identifier,
                                                                 const std::string& sbName) {
    // Each call instantiates a new view controller, even for a scene identifier used before.
    return platform::Storyboard::storyboardWithName(sbName)->instantiateViewControllerWithIdentifier(identifier);
}

void SBManager::storyboardWithName(const std::string& sbName, const std::string& vcIdentifier, bool isNav,
                                   const std::shared_ptr<ViewController>& presentVC) {
    std::shared_ptr<ViewController> screen = getVCWithVCIdentifier(vcIdentifier, sbName);
    // With isNav, the new screen becomes the root of a new navigation controller, and that
    // controller is what gets presented.
    if (isNav) screen = NavigationController::withRoot(screen);
    presentVC->presentViewController(screen, true);
}

void SBManager::storyboardWithName(const std::string& sbName, const std::string& vcIdentifier, bool isNav,
                                   const std::shared_ptr<ViewController>& presentVC, double delayTime) {
    // An empty identifier returns before anything is posted. The immediate overload has no such
    // check.
    if (vcIdentifier.empty()) return;
    std::weak_ptr<ViewController> presenter = presentVC;
    platform::mainLoop().postAfter(delayTime, [sbName, vcIdentifier, isNav, presenter] {
        // The weak pointer is locked only when the delay ends. A presenter freed in the meantime
        // makes this a no-op instead of keeping it alive.
        if (auto screen = presenter.lock()) sharedSBManager()->storyboardWithName(sbName, vcIdentifier, isNav, screen);
    });
}

void SBManager::storyboardWithName(const std::string& sbName, const std::string& vcIdentifier,
                                   const std::shared_ptr<NavigationController>& pushVC, double delayTime) {
    if (vcIdentifier.empty()) return;
    std::weak_ptr<NavigationController> navigation = pushVC;
    platform::mainLoop().postAfter(delayTime, [sbName, vcIdentifier, navigation] {
        // The scene is instantiated only when the delay ends, not when the call is made.
        if (auto nav = navigation.lock())
            nav->pushViewController(sharedSBManager()->getVCWithVCIdentifier(vcIdentifier, sbName), true);
    });
}
