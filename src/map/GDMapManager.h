#pragma once
#include <memory>
#include <optional>

#include "platform/geo/GeoLocationManager.h"
#include "platform/geo/NearbyManager.h"
#include "util/WKTimerHolder.h"

// The position reporter: every 30 s, while a courier is logged in, one fix with its address from
// the second location SDK goes into the session store, to the SDK's nearby-position service and,
// when the fix came with an address, to the platform. It lives for the whole process.
class GDMapManager : public WKTimerHolderDelegate,
                     public platform::GeoLocationManagerDelegate,
                     public std::enable_shared_from_this<GDMapManager> {
public:
    static constexpr double kReportInterval = 30.0;
    // The SDK's coordinate type for its own fixes, as the nearby-position record carries it.
    static constexpr int kCoordinateType = 2;

    // The one reporter of the current process; the first call sets up the SDK and starts the timer.
    static std::shared_ptr<GDMapManager> shardGDManager();

    std::shared_ptr<platform::GeoLocationManager> GDlocationManager;
    std::shared_ptr<WKTimerHolder> timerHolder;
    std::shared_ptr<platform::NearbyManager> nearbyManager;

    void initGDMap();
    void initTimer();
    // Asks for one fix with its address; whether the SDK took the request.
    bool startUpdatingLocation();

    void onWKTimerFired(WKTimerHolder& holder) override;
    // A location the SDK reports by itself: only the coordinates are kept.
    void didUpdateLocation(platform::GeoLocationManager& manager, const platform::Location& location) override;

    // The completion of a fix requested by a tick.
    void fixCompleted(const std::optional<platform::Location>& location,
                      const std::optional<platform::ReGeocode>& address,
                      const std::optional<platform::GeoError>& error);
};
