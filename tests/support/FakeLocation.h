#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geo/LocationPermission.h"
#include "platform/geo/LocationProvider.h"

namespace platform {
class Process;
}

namespace testing_support {

// Scripted positions and addresses for both location SDKs. Nothing happens by itself: the test
// delivers fixes and failures to the running map-SDK services, and answers reverse-geocoding and
// one-shot fix requests (oldest first) when it likes. Optional automatic answers arrive on the next
// turn of the loop. No threads, no waiting.
//
//   auto location = FakeLocation::install(app.process());
//   ... the app starts its location service ...
//   location->deliverFix({30.66, 104.07});        // every running service hears it
//   location->answerGeocode(FakeLocation::address("四川省成都市武侯区人民南路4段1号"));
//   app.advance(0);
class FakeLocation final : public platform::LocationProvider {
public:
    using Coordinate = platform::Coordinate;

    struct SingleFixRequest {
        bool withReGeocode = false;
        platform::GeoLocationManager::Completion answer;
    };

    // Makes one and sets it as the Process's location provider.
    static std::shared_ptr<FakeLocation> install(platform::Process& process);

    // ---- the map SDK's user-location service
    void deliverFix(Coordinate coordinate);
    void deliverLocation(const platform::Location& location);
    void failFix(int code = 1, std::string message = "location unavailable");
    // When set, each service that starts hears this fix on the next turn of the loop.
    void setAutoFix(std::optional<Coordinate> coordinate) { autoFix_ = coordinate; }
    int startCount() const { return starts_; }

    // ---- the map SDK's reverse geocoding
    std::size_t pendingGeocodes() const { return geocodes_.size(); }
    Coordinate pendingGeocodeCoordinate(std::size_t index = 0) const { return geocodes_.at(index).first; }
    // Answers the oldest request; throws when none waits.
    void answerGeocode(const platform::ReverseGeoCodeResult& result, int errorCode = 0);
    // When set, every request gets this answer on a later turn.
    void setAutoGeocode(std::optional<platform::ReverseGeoCodeResult> result, int errorCode = 0);
    std::vector<Coordinate> geocodedCoordinates() const { return geocoded_; }
    // A result whose address is `address`, with the parts given.
    static platform::ReverseGeoCodeResult address(std::string address, std::string province = "四川省",
                                                  std::string city = "成都市", std::string district = "武侯区",
                                                  std::string street = "人民南路", std::string number = "4段1号");

    // ---- the second SDK: one fix with reverse geocoding, nearby uploads
    std::size_t pendingSingleFixes() const { return singleFixes_.size(); }
    const SingleFixRequest& pendingSingleFix(std::size_t index = 0) const { return singleFixes_.at(index); }
    // Answers the oldest request with (location, address, error); throws when none waits.
    void completeSingleFix(std::optional<platform::Location> location, std::optional<platform::ReGeocode> address,
                           std::optional<platform::GeoError> error = std::nullopt);
    void failSingleFix(int code = platform::GeoLocationManager::kErrorLocateFailed);
    const std::vector<platform::NearbyUploadInfo>& nearbyUploads() const { return uploads_; }
    int singleFixRequests() const { return singleFixCount_; }
    // The SDK reporting a location to its managers' delegates by itself.
    void reportLocation(Coordinate coordinate);

    static platform::Location locationAt(Coordinate coordinate);
    static platform::ReGeocode reGeocode(std::string formatted, std::string province = "四川省",
                                         std::string city = "成都市", std::string district = "武侯区",
                                         std::string street = "人民南路", std::string number = "4段1号");

    // The phone settings for location (a shorthand for LocationPermission::shared()).
    static platform::LocationPermission& permission() { return platform::LocationPermission::shared(); }

    void reverseGeocode(Coordinate coordinate, GeocodeAnswer answer) override;
    void requestSingleFix(bool withReGeocode, platform::GeoLocationManager::Completion answer) override;
    void uploadNearbyInfo(const platform::NearbyUploadInfo& info) override;

protected:
    void onServiceStarted(const std::shared_ptr<platform::UserLocationService>& service) override;

private:
    std::optional<Coordinate> autoFix_;
    std::optional<std::pair<platform::ReverseGeoCodeResult, int>> autoGeocode_;
    std::deque<std::pair<Coordinate, GeocodeAnswer>> geocodes_;
    std::vector<Coordinate> geocoded_;
    std::deque<SingleFixRequest> singleFixes_;
    std::vector<platform::NearbyUploadInfo> uploads_;
    int starts_ = 0;
    int singleFixCount_ = 0;
};

}  // namespace testing_support
