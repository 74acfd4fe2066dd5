#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/geo/Coordinate.h"

namespace platform {

// The address that the second location SDK attaches to a fix.
struct ReGeocode {
    std::string formattedAddress;
    std::string province;
    std::string city;
    std::string district;
    std::string street;
    std::string number;
};

class GeoLocationManager;

class GeoLocationManagerDelegate {
public:
    virtual ~GeoLocationManagerDelegate() = default;
    // A location the SDK reports by itself, outside a requested fix.
    virtual void didUpdateLocation(GeoLocationManager& manager, const Location& location) = 0;
};

// The second location SDK's location manager: one fix at a time, with reverse geocoding. Make it
// with make(), so that locations the SDK reports by itself reach it.
class GeoLocationManager : public std::enable_shared_from_this<GeoLocationManager> {
public:
    // The SDK's error codes; only kLocateFailed matters to the app.
    static constexpr int kErrorUnknown = 1;
    static constexpr int kErrorLocateFailed = 2;
    static constexpr int kErrorReGeocodeFailed = 3;

    // (location, address, error): each may be absent. The SDK gives a location with every result
    // whose error is not kErrorLocateFailed.
    using Completion = std::function<void(const std::optional<Location>&, const std::optional<ReGeocode>&,
                                          const std::optional<GeoError>&)>;

    std::weak_ptr<GeoLocationManagerDelegate> delegate;
    double desiredAccuracy = 100.0;  // metres ("hundred metres")
    bool pausesLocationUpdatesAutomatically = true;

    // Asks for one fix; the completion runs on the main loop on a later turn. False when the
    // request was not taken (no provider).
    bool requestLocationWithReGeocode(bool withReGeocode, Completion completion);

    static std::shared_ptr<GeoLocationManager> make();
    // Every manager made in the current Process that is still alive hears this location (the SDK
    // reporting a location outside a requested fix).
    static void reportLocationToAll(const Location& location);

    void deliverLocation(const Location& location);
};

// The access key handed to each of the second SDK's services, kept per Process.
struct GeoServiceKeys {
    std::string map;
    std::string search;
    std::string location;
    static GeoServiceKeys& shared();
};

}  // namespace platform
