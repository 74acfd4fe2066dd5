#pragma once
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

// Makes storyboard scenes by identifier and presents or pushes them, at once or after a delay.
class SBManager {
public:
    static std::shared_ptr<SBManager> sharedSBManager();

    // A new screen of scene `identifier` in storyboard `sbName`; an unknown one is a UIKitError.
    std::shared_ptr<platform::ViewController> getVCWithVCIdentifier(const std::string& identifier,
                                                                    const std::string& sbName);
    // Presents the scene (as the root of a new navigation controller when `isNav`), animated.
    void storyboardWithName(const std::string& sbName, const std::string& vcIdentifier, bool isNav,
                            const std::shared_ptr<platform::ViewController>& presentVC);
    // The same `delayTime` seconds later on the main loop; nothing at all for the identifier "".
    // A presenting screen that has gone meanwhile presents nothing.
    void storyboardWithName(const std::string& sbName, const std::string& vcIdentifier, bool isNav,
                            const std::shared_ptr<platform::ViewController>& presentVC, double delayTime);
    // Pushes the scene onto `pushVC`, animated, `delayTime` seconds later; nothing for "".
    void storyboardWithName(const std::string& sbName, const std::string& vcIdentifier,
                            const std::shared_ptr<platform::NavigationController>& pushVC, double delayTime);
};
