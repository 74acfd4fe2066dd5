/*
 * Passes nearby-position uploads to the current Process's location provider. An upload is refused
 * when there is no provider or the user id is empty. Each Process has one manager, obtained
 * through Process::single.
 */
#include "platform/geo/NearbyManager.h"

#include "platform/foundation/Process.h"
#include "platform/geo/LocationProvider.h"

namespace platform {

std::shared_ptr<NearbyManager> NearbyManager::sharedNearbyManager() { return Process::current().single<NearbyManager>(); }

bool NearbyManager::uploadNearbyInfo(const NearbyUploadInfo& info) {
    auto provider = LocationProvider::current();
    if (!provider || info.userID.empty()) return false;
    provider->uploadNearbyInfo(info);
    return true;
}

}  // namespace platform
