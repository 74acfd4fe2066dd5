#include "app/Placeholders.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Process.h"

#ifdef COURIER_PLACEHOLDER_HALL
void StartViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (auto delegate = AppDelegate::appDelegate()) delegate->setCurrentNav(navigationController());
}
#endif

#ifdef COURIER_PLACEHOLDER_DRAWER_STATE
std::shared_ptr<DrawerVisualStateManager> DrawerVisualStateManager::sharedManager() {
    return platform::Process::current().single<DrawerVisualStateManager>();
}

platform::DrawerVisualStateBlock DrawerVisualStateManager::drawerVisualStateBlockForDrawerSide(
    platform::DrawerSide) const {
    return {};
}
#endif
