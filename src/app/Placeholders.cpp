#include "app/Placeholders.h"

#include "platform/foundation/Process.h"

#ifdef COURIER_PLACEHOLDER_DRAWER_STATE
std::shared_ptr<DrawerVisualStateManager> DrawerVisualStateManager::sharedManager() {
    return platform::Process::current().single<DrawerVisualStateManager>();
}

platform::DrawerVisualStateBlock DrawerVisualStateManager::drawerVisualStateBlockForDrawerSide(
    platform::DrawerSide) const {
    return {};
}
#endif
