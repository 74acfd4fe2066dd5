/*
 * Holds the per-Process permission state that the LocationManager statics read and record,
 * together with a weak list of managers that have started updating. Starting updates registers the
 * manager. When services are off, or access is denied or restricted, it posts a denial failure to
 * the main loop instead of failing inside the call. failUpdatingManagers sends an error to each
 * manager that is still alive and still updating.
 */
#include "platform/geo/LocationPermission.h"

#include <algorithm>

#include "platform/foundation/Process.h"

namespace platform {

LocationPermission& LocationPermission::shared() { return *Process::current().single<LocationPermission>(); }

std::vector<std::shared_ptr<LocationManager>> LocationPermission::updatingManagers() const {
    std::vector<std::shared_ptr<LocationManager>> managers;
    for (const auto& weak : updating_)
        if (auto manager = weak.lock(); manager && manager->isUpdating()) managers.push_back(manager);
    return managers;
}

void LocationPermission::failUpdatingManagers(const GeoError& error) {
    for (const auto& manager : updatingManagers()) manager->deliverFailure(error);
}

bool LocationManager::locationServicesEnabled() { return LocationPermission::shared().servicesEnabled(); }

AuthorizationStatus LocationManager::authorizationStatus() { return LocationPermission::shared().authorizationStatus(); }

void LocationManager::requestAlwaysAuthorization() {
    LocationPermission::shared().record(LocationPermission::Request::Always);
}

void LocationManager::requestWhenInUseAuthorization() {
    LocationPermission::shared().record(LocationPermission::Request::WhenInUse);
}

void LocationManager::startUpdatingLocation() {
    auto& permission = LocationPermission::shared();
    updating_ = true;
    auto self = weak_from_this();
    auto& list = permission.updating_;
    // Removes expired entries and any earlier entry for this manager, so a repeated start leaves
    // it listed once.
    std::erase_if(list, [&](const std::weak_ptr<LocationManager>& w) {
        auto m = w.lock();
        return !m || m.get() == this;
    });
    list.push_back(self);
    auto status = permission.authorizationStatus();
    bool denied = !permission.servicesEnabled() || status == AuthorizationStatus::Denied ||
                  status == AuthorizationStatus::Restricted;
    if (!denied) return;
    // Checked again when the posted task runs: a manager destroyed or stopped in the meantime gets
    // no failure.
    mainLoop().post([self] {
        if (auto manager = self.lock(); manager && manager->isUpdating())
            manager->deliverFailure({kErrorDenied, "kCLErrorDomain", "location access denied"});
    });
}

// The manager stays in the list; updatingManagers skips it because isUpdating is now false.
void LocationManager::stopUpdatingLocation() { updating_ = false; }

void LocationManager::deliverFailure(const GeoError& error) {
    if (auto d = delegate.lock()) d->locationManagerDidFailWithError(*this, error);
}

}  // namespace platform
