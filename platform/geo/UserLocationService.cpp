/*
 * Tracks whether the service runs and keeps its last fix. It tells the current LocationProvider
 * when the service starts or stops, and passes fixes and failures on to the delegate only while it
 * runs.
 */
#include "platform/geo/UserLocationService.h"

#include "platform/geo/LocationProvider.h"

namespace platform {

void UserLocationService::startUserLocationService() {
    if (running_) return;
    running_ = true;
    auto provider = LocationProvider::current();
    // Null when the service is not owned by a shared_ptr; then it is marked running, but this call
    // does not hand it to the provider.
    auto self = weak_from_this().lock();
    if (provider && self) provider->serviceStarted(self);
}

void UserLocationService::stopUserLocationService() {
    if (!running_) return;
    running_ = false;
    if (auto provider = LocationProvider::current()) provider->serviceStopped(*this);
}

void UserLocationService::deliverUpdate(const Location& location) {
    if (!running_) return;
    last_.location = location;
    last_.updating = true;
    hasFix_ = true;
    auto keep = weak_from_this().lock();  // the delegate may drop the service while being told
    if (auto d = delegate.lock()) d->didUpdateUserLocation(last_);
}

void UserLocationService::deliverFailure(const GeoError& error) {
    if (!running_) return;
    auto keep = weak_from_this().lock();
    if (auto d = delegate.lock()) d->didFailToLocateUserWithError(error);
}

}  // namespace platform
