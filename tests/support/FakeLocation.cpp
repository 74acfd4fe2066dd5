/*
 * Implements the scripted location provider: install() puts one into the Process, static helpers
 * build canned fixes and addresses, and reverse-geocoding and one-shot fix requests wait in FIFO
 * deques that the test answers front first. Fixes the test delivers go straight to the running
 * services through the base provider. An automatic fix is instead posted to the main loop for each
 * started service, and an automatic geocode is answered inside the request without queuing.
 * Counters and lists record starts, requests, geocoded coordinates and nearby uploads for the test
 * to check.
 */
#include "tests/support/FakeLocation.h"

#include <stdexcept>

#include "platform/foundation/Process.h"

namespace testing_support {

using platform::Location;

std::shared_ptr<FakeLocation> FakeLocation::install(platform::Process& process) {
    auto fake = std::make_shared<FakeLocation>();
    process.set<platform::LocationProvider>(fake);
    return fake;
}

Location FakeLocation::locationAt(Coordinate coordinate) {
    Location location;
    location.coordinate = coordinate;
    location.horizontalAccuracy = 10;
    // Without a Process there is no loop to ask, so the timestamp is 0 and the static helpers
    // still work before a harness exists.
    location.timestamp = platform::Process::exists() ? platform::mainLoop().now() : 0;
    return location;
}

platform::ReverseGeoCodeResult FakeLocation::address(std::string address, std::string province, std::string city,
                                                     std::string district, std::string street, std::string number) {
    platform::ReverseGeoCodeResult result;
    result.address = std::move(address);
    result.addressDetail = {std::move(province), std::move(city), std::move(district), std::move(street),
                            std::move(number)};
    return result;
}

platform::ReGeocode FakeLocation::reGeocode(std::string formatted, std::string province, std::string city,
                                            std::string district, std::string street, std::string number) {
    return {std::move(formatted), std::move(province), std::move(city),
            std::move(district),  std::move(street),   std::move(number)};
}

void FakeLocation::deliverFix(Coordinate coordinate) { deliverLocation(locationAt(coordinate)); }

void FakeLocation::deliverLocation(const Location& location) { updateRunningServices(location); }

void FakeLocation::failFix(int code, std::string message) {
    failRunningServices({code, "LocationErrorDomain", std::move(message)});
}

void FakeLocation::onServiceStarted(const std::shared_ptr<platform::UserLocationService>& service) {
    // Counted before the auto-fix check, so startCount() includes every start, whether or not
    // anything is delivered.
    ++starts_;
    if (!autoFix_) return;
    std::weak_ptr<platform::UserLocationService> weak = service;
    // The location is built when the service starts, so its timestamp is the start time, not the
    // time the loop runs the task; the weak pointer drops the fix if the service is gone by then.
    platform::mainLoop().post([weak, location = locationAt(*autoFix_)] {
        if (auto s = weak.lock()) s->deliverUpdate(location);
    });
}

void FakeLocation::reverseGeocode(Coordinate coordinate, GeocodeAnswer answer) {
    geocoded_.push_back(coordinate);
    if (autoGeocode_) {
        auto result = autoGeocode_->first;
        // The canned result's location is replaced by the asked coordinate, so one auto result
        // answers every request at that request's own position.
        result.location = coordinate;
        answer(result, autoGeocode_->second);  // the search defers it to a later turn
        return;
    }
    geocodes_.emplace_back(coordinate, std::move(answer));
}

void FakeLocation::answerGeocode(const platform::ReverseGeoCodeResult& result, int errorCode) {
    // answerGeocode() throws when the queue is empty, so a test that expects a request which never
    // came fails at once.
    if (geocodes_.empty()) throw std::logic_error("FakeLocation: no reverse-geocoding request waits");
    auto [coordinate, answer] = std::move(geocodes_.front());
    geocodes_.pop_front();
    auto located = result;
    // Only a default Coordinate{} is filled in, as in results from address(); a result whose
    // location the test set keeps that location.
    if (located.location == Coordinate{}) located.location = coordinate;
    answer(located, errorCode);
}

void FakeLocation::setAutoGeocode(std::optional<platform::ReverseGeoCodeResult> result, int errorCode) {
    if (result) autoGeocode_ = std::make_pair(*result, errorCode);
    else autoGeocode_.reset();
}

void FakeLocation::requestSingleFix(bool withReGeocode, platform::GeoLocationManager::Completion answer) {
    // This count never drops, while pendingSingleFixes() shrinks as requests are answered.
    ++singleFixCount_;
    singleFixes_.push_back({withReGeocode, std::move(answer)});
}

void FakeLocation::completeSingleFix(std::optional<Location> location, std::optional<platform::ReGeocode> address,
                                     std::optional<platform::GeoError> error) {
    if (singleFixes_.empty()) throw std::logic_error("FakeLocation: no single-fix request waits");
    auto request = std::move(singleFixes_.front());
    singleFixes_.pop_front();
    request.answer(location, address, error);
}

void FakeLocation::failSingleFix(int code) {
    // Both location and address are empty and only the error is set.
    completeSingleFix(std::nullopt, std::nullopt, platform::GeoError{code, "GeoLocationErrorDomain", "fix failed"});
}

void FakeLocation::uploadNearbyInfo(const platform::NearbyUploadInfo& info) { uploads_.push_back(info); }

void FakeLocation::reportLocation(Coordinate coordinate) {
    // Goes through GeoLocationManager's static report, not through the running services or any
    // queued request.
    platform::GeoLocationManager::reportLocationToAll(locationAt(coordinate));
}

}  // namespace testing_support
