/*
 * Keeps a per-Process list of weak manager pointers, so that a location reported outside any
 * request reaches every live manager. Single-fix requests go to the current location provider, and
 * their results come back through a CallGuard runner on a later main-loop turn. Managers are held
 * weakly throughout, so one destroyed before its answer arrives gets nothing.
 */
#include "platform/geo/GeoLocationManager.h"

#include <vector>

#include "platform/foundation/Process.h"
#include "platform/geo/CallGuard.h"
#include "platform/geo/LocationProvider.h"

namespace platform {

namespace {
// The managers made in one Process, for locations the SDK reports by itself.
struct GeoLocationManagers {
    std::vector<std::weak_ptr<GeoLocationManager>> all;
};
}  // namespace

std::shared_ptr<GeoLocationManager> GeoLocationManager::make() {
    auto manager = std::make_shared<GeoLocationManager>();
    auto& list = Process::current().single<GeoLocationManagers>()->all;
    // Expired entries are pruned on each make, so the list grows only with managers still alive.
    std::erase_if(list, [](const std::weak_ptr<GeoLocationManager>& w) { return w.expired(); });
    list.push_back(manager);
    return manager;
}

void GeoLocationManager::reportLocationToAll(const Location& location) {
    // The list is copied, so a delegate that makes a manager during delivery does not change the
    // vector being walked.
    auto list = Process::current().single<GeoLocationManagers>()->all;
    for (const auto& weak : list)
        if (auto manager = weak.lock()) manager->deliverLocation(location);
}

bool GeoLocationManager::requestLocationWithReGeocode(bool withReGeocode, Completion completion) {
    auto provider = LocationProvider::current();
    if (!provider) return false;
    CallGuard guard;
    std::weak_ptr<GeoLocationManager> weak = weak_from_this();
    provider->requestSingleFix(
        withReGeocode, [weak, completion = std::move(completion), run = guard.runner()](
                           const std::optional<Location>& location, const std::optional<ReGeocode>& address,
                           const std::optional<GeoError>& error) {
            run([weak, completion, location, address, error] {
                // A manager that is gone has cancelled its requests.
                if (weak.expired() || !completion) return;
                completion(location, address, error);
            });
        });
    return true;
}

void GeoLocationManager::deliverLocation(const Location& location) {
    if (auto d = delegate.lock()) d->didUpdateLocation(*this, location);
}

GeoServiceKeys& GeoServiceKeys::shared() { return *Process::current().single<GeoServiceKeys>(); }

}  // namespace platform
