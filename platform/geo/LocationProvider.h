#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geo/GeoCodeSearch.h"
#include "platform/geo/GeoLocationManager.h"
#include "platform/geo/NearbyManager.h"
#include "platform/geo/UserLocationService.h"

namespace platform {

// Where positions and addresses come from: a simulated position on the desktop, a script in tests.
// The SDK-facing classes (UserLocationService, GeoCodeSearch, GeoLocationManager, NearbyManager)
// find the current Process's provider and hand it their requests. Everything runs on the main loop.
class LocationProvider {
public:
    using GeocodeAnswer = std::function<void(const ReverseGeoCodeResult&, int errorCode)>;

    virtual ~LocationProvider() = default;

    static std::shared_ptr<LocationProvider> current();

    // ---- the map SDK's user-location service
    // A service started; the provider reports to it through deliverUpdate()/deliverFailure()
    // until it stops. The base keeps the list of running services.
    void serviceStarted(const std::shared_ptr<UserLocationService>& service);
    void serviceStopped(const UserLocationService& service);
    std::vector<std::shared_ptr<UserLocationService>> runningServices() const;
    // Every running service hears this fix (or failure).
    void updateRunningServices(const Location& location);
    void failRunningServices(const GeoError& error);

    // ---- the map SDK's reverse geocoding: answer exactly once, on this turn or later.
    virtual void reverseGeocode(Coordinate coordinate, GeocodeAnswer answer) = 0;

    // ---- the second SDK: one fix with (optionally) its address; answer exactly once.
    virtual void requestSingleFix(bool withReGeocode, GeoLocationManager::Completion answer) = 0;
    // Nearby-position records; nobody hears back.
    virtual void uploadNearbyInfo(const NearbyUploadInfo& info) = 0;

protected:
    // A service just joined the running ones (the desktop schedules its first fix here).
    virtual void onServiceStarted(const std::shared_ptr<UserLocationService>&) {}

private:
    std::vector<std::weak_ptr<UserLocationService>> running_;
};

}  // namespace platform
