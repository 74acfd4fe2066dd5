#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/geo/Coordinate.h"

namespace platform {

enum class AuthorizationStatus : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

class LocationManager;

// What the phone's settings say about location, one per Process: whether location services are on
// system-wide and what the user allowed this app. Hosts and tests set it; the app only asks, and
// every request for permission is recorded.
class LocationPermission {
public:
    enum class Request { Always, WhenInUse };

    static LocationPermission& shared();

    bool servicesEnabled() const { return servicesEnabled_; }
    AuthorizationStatus authorizationStatus() const { return status_; }
    void setServicesEnabled(bool enabled) { servicesEnabled_ = enabled; }
    void setAuthorizationStatus(AuthorizationStatus status) { status_ = status; }

    const std::vector<Request>& requests() const { return requests_; }
    void record(Request request) { requests_.push_back(request); }

    // Every system location manager that is updating gets this failure (code 1: access denied).
    void failUpdatingManagers(const GeoError& error);
    // Managers that are updating now.
    std::vector<std::shared_ptr<LocationManager>> updatingManagers() const;

private:
    friend class LocationManager;
    bool servicesEnabled_ = true;
    AuthorizationStatus status_ = AuthorizationStatus::AuthorizedAlways;
    std::vector<Request> requests_;
    std::vector<std::weak_ptr<LocationManager>> updating_;
};

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidFailWithError(LocationManager& manager, const GeoError& error) = 0;
};

// The system location manager: asks for permission and reports failures. The app never reads its
// fixes, so it delivers none.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static constexpr int kErrorDenied = 1;

    static bool locationServicesEnabled();
    static AuthorizationStatus authorizationStatus();

    std::weak_ptr<LocationManagerDelegate> delegate;

    void requestAlwaysAuthorization();
    void requestWhenInUseAuthorization();
    // With location off or the app denied, the delegate hears access denied on a later turn.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return updating_; }

    void deliverFailure(const GeoError& error);

private:
    bool updating_ = false;
};

}  // namespace platform
