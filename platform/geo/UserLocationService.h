#pragma once
#include <memory>

#include "platform/geo/Coordinate.h"

namespace platform {

// The user's position as the map SDK's location service reports it.
struct UserLocation {
    Location location;
    bool updating = true;
};

class UserLocationServiceDelegate {
public:
    virtual ~UserLocationServiceDelegate() = default;
    virtual void didUpdateUserLocation(const UserLocation& userLocation) = 0;
    virtual void didFailToLocateUserWithError(const GeoError& error) = 0;
};

// The map SDK's user-location service: once started it reports fixes (and failures) to its delegate
// on the main loop until it is stopped. A failure does not stop it. Fixes come from the Process's
// LocationProvider; without one, a started service hears nothing. Make it with std::make_shared.
class UserLocationService : public std::enable_shared_from_this<UserLocationService> {
public:
    std::weak_ptr<UserLocationServiceDelegate> delegate;

    void startUserLocationService();
    void stopUserLocationService();
    bool isRunning() const { return running_; }
    // The last fix reported, if any.
    const UserLocation* userLocation() const { return hasFix_ ? &last_ : nullptr; }

    // Called by the provider; ignored while the service is stopped.
    void deliverUpdate(const Location& location);
    void deliverFailure(const GeoError& error);

private:
    bool running_ = false;
    bool hasFix_ = false;
    UserLocation last_;
};

}  // namespace platform
