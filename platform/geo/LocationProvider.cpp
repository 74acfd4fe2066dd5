/*
 * Keeps the provider's running user-location services as weak references and passes fixes and
 * failures on to them. serviceStarted first drops dead entries and any earlier entry for the same
 * service, then appends it, so a restarted service is listed once and hears each report once. The
 * subclass hook runs only after the list is updated.
 */
#include "platform/geo/LocationProvider.h"

#include <algorithm>

#include "platform/foundation/Process.h"

namespace platform {

std::shared_ptr<LocationProvider> LocationProvider::current() {
    // Without a Process there is no provider, so callers get null instead of reaching
    // Process::current().
    return Process::exists() ? Process::current().get<LocationProvider>() : nullptr;
}

void LocationProvider::serviceStarted(const std::shared_ptr<UserLocationService>& service) {
    std::erase_if(running_, [&](const std::weak_ptr<UserLocationService>& w) {
        auto s = w.lock();
        return !s || s == service;
    });
    running_.push_back(service);
    onServiceStarted(service);
}

void LocationProvider::serviceStopped(const UserLocationService& service) {
    std::erase_if(running_, [&](const std::weak_ptr<UserLocationService>& w) {
        auto s = w.lock();
        return !s || s.get() == &service;
    });
}

// Returns a strong snapshot of the entries that are alive and still running, so the loops in
// updateRunningServices and failRunningServices iterate over a copy even if a service stops while
// it is being told.
std::vector<std::shared_ptr<UserLocationService>> LocationProvider::runningServices() const {
    std::vector<std::shared_ptr<UserLocationService>> services;
    for (const auto& weak : running_)
        if (auto s = weak.lock(); s && s->isRunning()) services.push_back(s);
    return services;
}

void LocationProvider::updateRunningServices(const Location& location) {
    for (const auto& service : runningServices()) service->deliverUpdate(location);
}

void LocationProvider::failRunningServices(const GeoError& error) {
    for (const auto& service : runningServices()) service->deliverFailure(error);
}

}  // namespace platform
