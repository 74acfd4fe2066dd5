/*
 * Simulates a single position for the desktop. setPosition and move report a fix to running
 * services at once. A newly started service gets a fix after kFixDelay, and a repeating timer
 * reports every kUpdateInterval while any service is running. Reverse geocoding and single fixes
 * are answered on a later turn from the district table. Posted work that uses this object first
 * checks a weak reference to alive_, so work that fires after the provider is destroyed does
 * nothing.
 */
#include "platform/geo/SimulatedLocation.h"

#include <limits>
#include <string>

#include "platform/foundation/Process.h"
#include "platform/geo/GeoMath.h"

namespace platform {

namespace {
struct District {
    const char* name;
    Coordinate centre;
    const char* street;
};

// Districts of the city around (30.67, 104.06) with one main street each.
const District kDistricts[] = {
    {"青羊区", {30.6740, 104.0620}, "人民中路"},
    {"锦江区", {30.6570, 104.0830}, "红星路"},
    {"金牛区", {30.6920, 104.0520}, "一环路北段"},
    {"武侯区", {30.6420, 104.0430}, "人民南路"},
    {"成华区", {30.6600, 104.1010}, "建设路"},
    {"高新区", {30.5900, 104.0600}, "天府大道"},
};
constexpr double kDistrictReach = 30000.0;  // metres
}  // namespace

SimulatedLocation::SimulatedLocation(Coordinate start) : position_(start) {}

SimulatedLocation::~SimulatedLocation() {
    // The timer's callback captures this, so the timer is invalidated along with the provider.
    if (timer_) timer_->invalidate();
}

ReverseGeoCodeResult SimulatedLocation::addressFor(Coordinate coordinate) {
    ReverseGeoCodeResult result;
    result.location = coordinate;
    const District* nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    // Keeps the district with the smallest distance; on a tie, the earlier entry in the table
    // wins.
    for (const auto& district : kDistricts) {
        double d = GeoMath::metersBetween(coordinate, district.centre);
        if (d < best) {
            best = d;
            nearest = &district;
        }
    }
    // Beyond 30 km the result carries only the coordinate, and its empty address is what callers
    // treat as not found.
    if (!nearest || best > kDistrictReach) return result;
    // Numbers run along the street, one every 20 metres from the district's centre.
    std::string number = std::to_string(1 + static_cast<int>(best / 20.0) % 999) + "号";
    result.addressDetail = {"四川省", "成都市", nearest->name, nearest->street, number};
    result.address = "四川省成都市" + std::string(nearest->name) + nearest->street + number;
    return result;
}

Location SimulatedLocation::fix() const {
    Location location;
    location.coordinate = position_;
    location.horizontalAccuracy = 20;
    // The timestamp comes from the main loop's clock.
    location.timestamp = mainLoop().now();
    return location;
}

void SimulatedLocation::setPosition(Coordinate position) {
    // An invalid position is ignored, and no fix is reported for it.
    if (!GeoMath::isValid(position)) return;
    position_ = position;
    updateRunningServices(fix());
}

void SimulatedLocation::move(double bearingDegrees, double meters) {
    setPosition(GeoMath::destination(position_, bearingDegrees, meters));
}

void SimulatedLocation::onServiceStarted(const std::shared_ptr<UserLocationService>& service) {
    std::weak_ptr<UserLocationService> weak = service;
    // The service is held weakly, so a service that is gone by the time this fires gets nothing.
    mainLoop().postAfter(kFixDelay, [this, alive = std::weak_ptr<int>(alive_), weak] {
        if (alive.expired()) return;
        if (auto s = weak.lock()) s->deliverUpdate(fix());
    });
    // There is one timer however many services start. tick() stops it once none are running, and
    // the next start creates a new one.
    if (!timer_) timer_ = mainLoop().scheduleTimer(kUpdateInterval, true, [this](Timer&) { tick(); });
}

void SimulatedLocation::tick() {
    if (runningServices().empty()) {
        timer_->invalidate();
        timer_.reset();
        return;
    }
    updateRunningServices(fix());
}

void SimulatedLocation::reverseGeocode(Coordinate coordinate, GeocodeAnswer answer) {
    // Answers after half the fix delay. Only the coordinate and the answer are captured, and
    // addressFor is static, so no alive check is needed.
    mainLoop().postAfter(kFixDelay / 2, [coordinate, answer = std::move(answer)] {
        auto result = addressFor(coordinate);
        answer(result, result.address.empty() ? GeoCodeSearch::kResultNotFound : GeoCodeSearch::kNoError);
    });
}

void SimulatedLocation::requestSingleFix(bool withReGeocode, GeoLocationManager::Completion answer) {
    mainLoop().postAfter(kFixDelay, [this, alive = std::weak_ptr<int>(alive_), withReGeocode, answer = std::move(answer)] {
        if (alive.expired()) return;
        Location location = fix();
        // Without reverse geocoding, the answer carries neither an address nor an error.
        if (!withReGeocode) return answer(location, std::nullopt, std::nullopt);
        auto found = addressFor(location.coordinate);
        // A place with no address still gets its location, paired with a reverse-geocode error.
        if (found.address.empty())
            return answer(location, std::nullopt,
                          GeoError{GeoLocationManager::kErrorReGeocodeFailed, "GeoLocationErrorDomain", "no address here"});
        const auto& d = found.addressDetail;
        answer(location, ReGeocode{found.address, d.province, d.city, d.district, d.streetName, d.streetNumber},
               std::nullopt);
    });
}

void SimulatedLocation::uploadNearbyInfo(const NearbyUploadInfo& info) {
    // Records the upload for hosts and tests to inspect through nearbyUploads().
    uploads_.push_back(info);
    // A long-running desktop session keeps only the recent records.
    if (uploads_.size() > 100) uploads_.erase(uploads_.begin());
}

}  // namespace platform
