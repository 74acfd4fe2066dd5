/*
 * Reports the courier's position. shardGDManager builds the one reporter, gives the geo SDK the
 * settings' location key and starts a repeating timer. Each tick, while a courier id is stored,
 * asks for one fix with its address. fixCompleted stores the coordinates and address in the
 * session store, uploads the nearby-position record and tells the platform. Positions the SDK
 * reports by itself only refresh the stored coordinates.
 */
#include "map/GDMapManager.h"

#include "api/AppManager.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "session/UserInformationManager.h"

namespace {

std::shared_ptr<UserInformationManager> session() { return UserInformationManager::shardUIManager(); }

// A courier is logged in while a non-empty courier id is stored.
std::optional<std::string> loggedInCourier() {
    auto id = session()->userID();
    // A stored but empty id counts as logged out, the same as no id at all.
    if (!id || id->empty()) return std::nullopt;
    return id;
}

void storeCoordinate(const platform::Coordinate& coordinate) {
    // "%f" writes six decimals, e.g. a latitude of 31.2304161 is stored as "31.230416".
    session()->setCurrentLatitude(platform::format("%f", coordinate.latitude));
    session()->setCurrentLongitude(platform::format("%f", coordinate.longitude));
}

}  // namespace

std::shared_ptr<GDMapManager> GDMapManager::shardGDManager() {
    // initGDMap and initTimer run after make_shared because both hand out weak_from_this, which
    // would be empty if they were called from the constructor.
    return platform::Process::current().single<GDMapManager>([] {
        auto manager = std::make_shared<GDMapManager>();
        manager->initGDMap();
        manager->nearbyManager = platform::NearbyManager::sharedNearbyManager();
        manager->initTimer();
        return manager;
    });
}

void GDMapManager::initGDMap() {
    const auto& key = platform::Settings::current()->locationKey;
    auto& keys = platform::GeoServiceKeys::shared();
    // One key serves the map, search and location services.
    keys.map = key;
    keys.search = key;
    keys.location = key;
    GDlocationManager = platform::GeoLocationManager::make();
    GDlocationManager->delegate = weak_from_this();
    GDlocationManager->desiredAccuracy = 100.0;
    GDlocationManager->pausesLocationUpdatesAutomatically = false;
}

void GDMapManager::initTimer() {
    timerHolder = std::make_shared<WKTimerHolder>();
    // The timer repeats every kReportInterval seconds and holds the reporter only weakly.
    timerHolder->startTimer(kReportInterval, true, weak_from_this());
}

bool GDMapManager::startUpdatingLocation() {
    std::weak_ptr<GDMapManager> weak = weak_from_this();
    return GDlocationManager->requestLocationWithReGeocode(
        true, [weak](const std::optional<platform::Location>& location,
                     const std::optional<platform::ReGeocode>& address, const std::optional<platform::GeoError>& error) {
            // The completion holds the reporter weakly and does nothing once it is gone.
            if (auto self = weak.lock()) self->fixCompleted(location, address, error);
        });
}

void GDMapManager::onWKTimerFired(WKTimerHolder&) {
    // While no courier is logged in, a tick asks for nothing.
    if (!loggedInCourier()) return;
    startUpdatingLocation();
}

void GDMapManager::didUpdateLocation(platform::GeoLocationManager&, const platform::Location& location) {
    storeCoordinate(location.coordinate);
}

void GDMapManager::fixCompleted(const std::optional<platform::Location>& location,
                                const std::optional<platform::ReGeocode>& address,
                                const std::optional<platform::GeoError>& error) {
    // Only a locate failure drops the reply; with any other error, a location that came with it is
    // still used.
    if (error && error->code == platform::GeoLocationManager::kErrorLocateFailed) return;
    // Without a location there is nothing true to store or tell anyone.
    if (!location) return;
    storeCoordinate(location->coordinate);

    // A fix asked for by a logged-in courier may arrive after the logout: it is kept as the last
    // known position, but nobody is told where a logged-out courier is.
    auto courier = loggedInCourier();
    if (courier) nearbyManager->uploadNearbyInfo({*courier, kCoordinateType, location->coordinate});
    // Without an address, the session's address fields keep their earlier values and the platform
    // is not told.
    if (!address) return;

    session()->setCurrentFullLoc(address->formattedAddress);
    // "%@%@" joins the street and the number with nothing between them.
    session()->setCurrentLoc(platform::format("%@%@", address->street, address->number));
    session()->setCurrentProvice(address->province);
    session()->setCurrentCity(address->city);
    session()->setCurrentArea(address->district);

    // A logged-out courier's address is stored but not reported.
    if (!courier) return;
    // The reply and any error are ignored, so a failed report is simply followed by the next
    // tick's.
    if (auto client = AppManager::sharedManager()) client->changeGPSWithCallBack([](const auto*, const auto*) {});
}
