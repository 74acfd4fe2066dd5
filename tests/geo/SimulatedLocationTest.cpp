/*
 * Tests SimulatedLocation installed as the process's LocationProvider, with time driven through
 * the test loop. A started user location service hears its first fix kFixDelay after starting,
 * then one every kUpdateInterval, plus one at once on each move(); the shared update timer ends
 * when the last service stops. Addresses come from a fixed district table through the static
 * addressFor, and both reverse geocoding and single fixes with an address answer after kFixDelay.
 * Fixes turns each update into a time relative to its start field plus a coordinate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/geo/GeoCodeSearch.h"
#include "platform/geo/GeoLocationManager.h"
#include "platform/geo/GeoMath.h"
#include "platform/geo/SimulatedLocation.h"
#include "platform/geo/UserLocationService.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using testing_support::TestProcess;

namespace {
// Logs each user location update as seconds since start and the coordinate; start must be read
// from the loop clock before the service starts, and failures are ignored.
struct Fixes : UserLocationServiceDelegate {
    std::vector<std::pair<double, Coordinate>> seen;  // (time since start, where)
    double start = 0;
    void didUpdateUserLocation(const UserLocation& u) override {
        seen.emplace_back(u.location.timestamp - start, u.location.coordinate);
    }
    void didFailToLocateUserWithError(const GeoError&) override {}
};
}  // namespace

TEST(SimulatedLocation, StartedServicesHearThePositionSoonThenRegularlyAndEveryMove) {
    TestProcess app;
    auto world = std::make_shared<SimulatedLocation>();
    app.process().set<LocationProvider>(world);
    auto fixes = std::make_shared<Fixes>();
    fixes->start = app.loop().now();
    auto service = std::make_shared<UserLocationService>();
    service->delegate = fixes;
    service->startUserLocationService();
    // The first fix lands exactly kFixDelay after starting, at the default position used when the
    // constructor gets no coordinate.
    app.advance(SimulatedLocation::kFixDelay);
    ASSERT_EQ(fixes->seen.size(), 1u);
    EXPECT_DOUBLE_EQ(fixes->seen[0].first, SimulatedLocation::kFixDelay);
    EXPECT_EQ(fixes->seen[0].second, (Coordinate{30.67, 104.06}));

    app.advance(SimulatedLocation::kUpdateInterval);
    EXPECT_EQ(fixes->seen.size(), 2u);
    // move() reports without any advance, so the third fix is already logged and lies about 1000
    // m, within 5 m, from the starting position.
    world->move(90, 1000);
    ASSERT_EQ(fixes->seen.size(), 3u);
    EXPECT_NEAR(GeoMath::metersBetween({30.67, 104.06}, fixes->seen[2].second), 1000, 5);

    // Once stopped, neither three timer intervals nor a move adds a fix, and no deadline stays
    // queued on the loop.
    service->stopUserLocationService();
    app.advance(SimulatedLocation::kUpdateInterval * 3);
    world->move(0, 100);
    EXPECT_EQ(fixes->seen.size(), 3u);
    EXPECT_EQ(app.loop().pendingDeadlines(), 0u);  // the update timer stops with the last service
}

TEST(SimulatedLocation, AddressesComeFromTheDistrictTable) {
    // addressFor needs no process: a point inside the table yields province, city, district and a
    // full address beginning with them plus a street, while a far point yields empty strings.
    auto centre = SimulatedLocation::addressFor({30.67, 104.06});
    EXPECT_EQ(centre.addressDetail.province, "四川省");
    EXPECT_EQ(centre.addressDetail.city, "成都市");
    EXPECT_EQ(centre.addressDetail.district, "青羊区");
    EXPECT_EQ(centre.address.rfind("四川省成都市青羊区人民中路", 0), 0u) << centre.address;
    EXPECT_EQ(SimulatedLocation::addressFor({30.642, 104.043}).addressDetail.district, "武侯区");
    auto far = SimulatedLocation::addressFor({39.90, 116.40});
    EXPECT_TRUE(far.address.empty());
    EXPECT_TRUE(far.addressDetail.district.empty());
}

TEST(SimulatedLocation, GeocodingAndSingleFixesAnswerAfterAShortDelay) {
    TestProcess app;
    // The constructor's coordinate replaces the default position, so the single fix below resolves
    // to the same district as the first reverse geocode.
    auto world = std::make_shared<SimulatedLocation>(Coordinate{30.642, 104.043});
    app.process().set<LocationProvider>(world);

    struct Log : GeoCodeSearchDelegate {
        std::vector<int> codes;
        void onGetReverseGeoCodeResult(GeoCodeSearch&, const ReverseGeoCodeResult&, int code) override {
            codes.push_back(code);
        }
    };
    auto log = std::make_shared<Log>();
    auto search = std::make_shared<GeoCodeSearch>();
    search->delegate = log;
    // Both lookups are queued at once and both answer within kFixDelay in the order asked: no
    // error for the table point, not found for the outside one.
    search->reverseGeoCode({30.642, 104.043});
    search->reverseGeoCode({39.9, 116.4});
    app.advance(SimulatedLocation::kFixDelay);
    EXPECT_EQ(log->codes, (std::vector<int>{GeoCodeSearch::kNoError, GeoCodeSearch::kResultNotFound}));

    auto manager = GeoLocationManager::make();
    std::optional<ReGeocode> address;
    std::optional<GeoError> error;
    bool answered = false;
    // Resets answered, asks for one fix with an address, and advances kFixDelay so the completion
    // has run before returning; address and error keep the values the last completion set.
    auto fixHere = [&] {
        answered = false;
        manager->requestLocationWithReGeocode(true, [&](auto&, auto& a, auto& e) {
            answered = true;
            address = a;
            error = e;
        });
        app.advance(SimulatedLocation::kFixDelay);
    };
    fixHere();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->district, "武侯区");
    EXPECT_FALSE(error);

    // setPosition moves the device to a point outside the table without producing a fix; only the
    // next request sees it.
    world->setPosition({39.9, 116.4});
    fixHere();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(address);
    ASSERT_TRUE(error);
    EXPECT_NE(error->code, GeoLocationManager::kErrorLocateFailed);  // the fix worked, the address did not
}
