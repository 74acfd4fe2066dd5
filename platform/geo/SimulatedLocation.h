#pragma once
#include <memory>
#include <vector>

#include "platform/geo/LocationProvider.h"

namespace platform {

class Timer;

// The desktop's position: one simulated courier that the host places and moves. Started location
// services hear it shortly after they start and then every few seconds; a move is told at once.
// Addresses come from a small table of districts around (30.67, 104.06); a place far from all of
// them has no address.
class SimulatedLocation final : public LocationProvider {
public:
    static constexpr double kFixDelay = 0.5;       // seconds until a request is answered
    static constexpr double kUpdateInterval = 3.0;  // seconds between reports to running services

    explicit SimulatedLocation(Coordinate start = {30.67, 104.06});
    ~SimulatedLocation() override;

    Coordinate position() const { return position_; }
    void setPosition(Coordinate position);
    // Moves the courier `meters` along `bearingDegrees` (0 north, 90 east).
    void move(double bearingDegrees, double meters);
    const std::vector<NearbyUploadInfo>& nearbyUploads() const { return uploads_; }

    // The table's answer for a place: the nearest district within 30 km, else an empty address.
    static ReverseGeoCodeResult addressFor(Coordinate coordinate);

    void reverseGeocode(Coordinate coordinate, GeocodeAnswer answer) override;
    void requestSingleFix(bool withReGeocode, GeoLocationManager::Completion answer) override;
    void uploadNearbyInfo(const NearbyUploadInfo& info) override;

protected:
    void onServiceStarted(const std::shared_ptr<UserLocationService>& service) override;

private:
    Location fix() const;
    void tick();

    Coordinate position_;
    std::shared_ptr<Timer> timer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // posted work checks it: the host may replace us
    std::vector<NearbyUploadInfo> uploads_;
};

}  // namespace platform
