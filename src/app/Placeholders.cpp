#include "app/Placeholders.h"

#include "platform/foundation/Process.h"

std::shared_ptr<DrawerVisualStateManager> DrawerVisualStateManager::sharedManager() {
    return platform::Process::current().single<DrawerVisualStateManager>();
}

platform::DrawerVisualStateBlock DrawerVisualStateManager::drawerVisualStateBlockForDrawerSide(
    platform::DrawerSide) const {
    return {};
}
