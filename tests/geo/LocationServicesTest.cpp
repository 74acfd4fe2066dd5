/*
 * Exercises the platform location wrappers against a FakeLocation installed into a test process:
 * user location services, reverse geocoding, single fixes, fixes reported by the SDK, nearby
 * uploads and permission handling. The fake lets a test deliver fixes, answer or fail pending
 * requests, and set automatic answers. Delegates record what reaches them. The tests check that
 * callbacks reach only objects still alive and that some answers arrive only after app.advance(0)
 * runs the next turn. Nothing arrives inside the call that made the request.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/geo/GeoCodeSearch.h"
#include "platform/geo/GeoLocationManager.h"
#include "platform/geo/LocationPermission.h"
#include "platform/geo/NearbyManager.h"
#include "platform/geo/UserLocationService.h"
#include "tests/support/FakeLocation.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using testing_support::FakeLocation;
using testing_support::TestProcess;

namespace {

// Records each fix as "fix " plus the first five characters of std::to_string of the latitude
// (30.2 becomes "30.200000", kept as "30.20"), and each failure as "fail " plus its code.
struct ServiceLog : UserLocationServiceDelegate {
    std::vector<std::string> events;
    void didUpdateUserLocation(const UserLocation& u) override {
        events.push_back("fix " + std::to_string(u.location.coordinate.latitude).substr(0, 5));
    }
    void didFailToLocateUserWithError(const GeoError& e) override { events.push_back("fail " + std::to_string(e.code)); }
};

struct GeocodeLog : GeoCodeSearchDelegate {
    std::vector<std::pair<std::string, int>> results;
    void onGetReverseGeoCodeResult(GeoCodeSearch&, const ReverseGeoCodeResult& r, int code) override {
        results.emplace_back(r.address, code);
    }
};

// Implements both delegate interfaces, so one log serves GeoLocationManager reports and
// LocationManager failures.
struct ManagerLog : GeoLocationManagerDelegate, LocationManagerDelegate {
    std::vector<double> reported;
    std::vector<int> failures;
    void didUpdateLocation(GeoLocationManager&, const Location& l) override { reported.push_back(l.coordinate.latitude); }
    void locationManagerDidFailWithError(LocationManager&, const GeoError& e) override { failures.push_back(e.code); }
};

class LocationServicesTest : public ::testing::Test {
protected:
    TestProcess app;
    // Declared after app, so app is constructed first and its process exists when the fake is
    // installed into it.
    std::shared_ptr<FakeLocation> fake = FakeLocation::install(app.process());
};

}  // namespace

TEST_F(LocationServicesTest, RunningServicesHearFixesAndKeepRunningAfterAFailure) {
    auto log = std::make_shared<ServiceLog>();
    auto first = std::make_shared<UserLocationService>();
    auto second = std::make_shared<UserLocationService>();
    first->delegate = log;
    second->delegate = log;

    // Delivered before any service has started, so the log gets nothing.
    fake->deliverFix({30.1, 104});  // nobody runs yet
    first->startUserLocationService();
    // The failure reaches the running first service, which still hears the next fix.
    fake->failFix(1);
    fake->deliverFix({30.2, 104});
    second->startUserLocationService();
    // From here only the second service runs, so the next fix is logged once.
    first->stopUserLocationService();
    fake->deliverFix({30.3, 104});
    EXPECT_EQ(log->events, (std::vector<std::string>{"fail 1", "fix 30.20", "fix 30.30"}));
    EXPECT_TRUE(second->isRunning());
    ASSERT_TRUE(second->userLocation());
    EXPECT_DOUBLE_EQ(second->userLocation()->location.coordinate.latitude, 30.3);
    // The fake counts each start, one per service started.
    EXPECT_EQ(fake->startCount(), 2);

    second.reset();  // a service that is gone is simply no longer told
    fake->deliverFix({30.4, 104});
    EXPECT_EQ(log->events.size(), 3u);
}

TEST_F(LocationServicesTest, AutomaticFixArrivesOnTheNextTurn) {
    auto log = std::make_shared<ServiceLog>();
    auto service = std::make_shared<UserLocationService>();
    service->delegate = log;
    fake->setAutoFix(Coordinate{30.67, 104.06});
    service->startUserLocationService();
    EXPECT_TRUE(log->events.empty());
    // The automatic fix was not delivered inside the start call; advancing by zero runs the next
    // turn, which delivers it.
    app.advance(0);
    EXPECT_EQ(log->events, (std::vector<std::string>{"fix 30.67"}));
}

TEST_F(LocationServicesTest, ReverseGeocodingAnswersOnALaterTurnAndOnlyLiveSearches) {
    auto log = std::make_shared<GeocodeLog>();
    auto search = std::make_shared<GeoCodeSearch>();
    search->delegate = log;
    ASSERT_TRUE(search->reverseGeoCode({30.66, 104.07}));
    // The search stays pending in the fake until answerGeocode is called.
    EXPECT_EQ(fake->pendingGeocodes(), 1u);
    EXPECT_DOUBLE_EQ(fake->pendingGeocodeCoordinate().latitude, 30.66);
    fake->answerGeocode(FakeLocation::address("四川省成都市武侯区人民南路4段1号"));
    // A found address arrives with code 0.
    EXPECT_EQ(log->results, (std::vector<std::pair<std::string, int>>{{"四川省成都市武侯区人民南路4段1号", 0}}));

    // An automatic answer is given inside the call, but still arrives on a later turn.
    fake->setAutoGeocode(FakeLocation::address(""), GeoCodeSearch::kResultNotFound);
    ASSERT_TRUE(search->reverseGeoCode({30.66, 104.07}));
    // The automatic answer has not reached the delegate yet.
    EXPECT_EQ(log->results.size(), 1u);
    app.advance(0);
    EXPECT_EQ(log->results.back(), (std::pair<std::string, int>{"", GeoCodeSearch::kResultNotFound}));

    // Clearing the automatic answer leaves the next search pending.
    fake->setAutoGeocode(std::nullopt);
    ASSERT_TRUE(search->reverseGeoCode({30.66, 104.07}));
    // The search is released before its answer, so the delegate hears nothing more.
    search.reset();
    fake->answerGeocode(FakeLocation::address("gone"));
    EXPECT_EQ(log->results.size(), 2u);
    // A NaN latitude is refused at the call.
    EXPECT_FALSE(std::make_shared<GeoCodeSearch>()->reverseGeoCode({NAN, 104}));
}

TEST_F(LocationServicesTest, SingleFixAnswersWithLocationAddressAndError) {
    auto manager = GeoLocationManager::make();
    std::vector<std::string> seen;
    auto record = [&](const std::optional<Location>& l, const std::optional<ReGeocode>& a,
                      const std::optional<GeoError>& e) {
        seen.push_back((l ? "loc " : "- ") + (a ? a->formattedAddress : std::string("-")) + " " +
                       (e ? std::to_string(e->code) : std::string("-")));
    };
    ASSERT_TRUE(manager->requestLocationWithReGeocode(true, record));
    ASSERT_TRUE(manager->requestLocationWithReGeocode(true, record));
    // Both requests are pending and are answered in order: the first completes with location and
    // address, the second fails with code 2.
    EXPECT_EQ(fake->pendingSingleFixes(), 2u);
    EXPECT_TRUE(fake->pendingSingleFix().withReGeocode);
    fake->completeSingleFix(FakeLocation::locationAt({30.6, 104}), FakeLocation::reGeocode("成都市武侯区"));
    fake->failSingleFix();
    EXPECT_EQ(seen, (std::vector<std::string>{"loc 成都市武侯区 -", "- - 2"}));

    // A manager that is gone cancelled its request.
    ASSERT_TRUE(manager->requestLocationWithReGeocode(true, record));
    manager.reset();
    fake->completeSingleFix(FakeLocation::locationAt({30.6, 104}), std::nullopt);
    // Releasing the manager cancelled its request, so completing it records nothing.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LocationServicesTest, LocationsReportedByTheSdkReachLiveManagers) {
    auto log = std::make_shared<ManagerLog>();
    auto manager = GeoLocationManager::make();
    manager->delegate = log;
    fake->reportLocation({30.5, 104});
    EXPECT_EQ(log->reported, (std::vector<double>{30.5}));
}

TEST_F(LocationServicesTest, NearbyUploadsAreRecordedAndNeedAUser) {
    auto nearby = NearbyManager::sharedNearbyManager();
    // Every call returns the same shared instance.
    EXPECT_EQ(nearby, NearbyManager::sharedNearbyManager());
    EXPECT_TRUE(nearby->uploadNearbyInfo({"42", 2, {30.6, 104.1}}));
    // An upload with an empty user ID is refused and not recorded, which leaves one upload.
    EXPECT_FALSE(nearby->uploadNearbyInfo({"", 2, {30.6, 104.1}}));
    ASSERT_EQ(fake->nearbyUploads().size(), 1u);
    EXPECT_EQ(fake->nearbyUploads()[0].userID, "42");
    EXPECT_EQ(fake->nearbyUploads()[0].coordinateType, 2);
    EXPECT_DOUBLE_EQ(fake->nearbyUploads()[0].coordinate.longitude, 104.1);
}

TEST_F(LocationServicesTest, PermissionRequestsAreRecordedAndDenialFailsUpdatesLater) {
    auto log = std::make_shared<ManagerLog>();
    auto manager = std::make_shared<LocationManager>();
    manager->delegate = log;
    manager->requestAlwaysAuthorization();
    manager->requestWhenInUseAuthorization();
    // Both authorization requests are recorded in the order made.
    EXPECT_EQ(FakeLocation::permission().requests(),
              (std::vector<LocationPermission::Request>{LocationPermission::Request::Always,
                                                         LocationPermission::Request::WhenInUse}));

    manager->startUpdatingLocation();  // allowed: nothing to report
    app.advance(0);
    EXPECT_TRUE(log->failures.empty());

    struct Case {
        bool enabled;
        AuthorizationStatus status;
        bool fails;
    } cases[] = {
        {true, AuthorizationStatus::NotDetermined, false},
        {true, AuthorizationStatus::Restricted, true},
        {true, AuthorizationStatus::Denied, true},
        {true, AuthorizationStatus::AuthorizedWhenInUse, false},
        {false, AuthorizationStatus::AuthorizedAlways, true},
    };
    // Updates fail with kErrorDenied when services are off or the status is Restricted or Denied;
    // NotDetermined and AuthorizedWhenInUse do not fail.
    for (const auto& c : cases) {
        log->failures.clear();
        FakeLocation::permission().setServicesEnabled(c.enabled);
        FakeLocation::permission().setAuthorizationStatus(c.status);
        EXPECT_EQ(LocationManager::locationServicesEnabled(), c.enabled);
        EXPECT_EQ(LocationManager::authorizationStatus(), c.status);
        manager->startUpdatingLocation();
        EXPECT_TRUE(log->failures.empty());  // never inside the call
        app.advance(0);
        EXPECT_EQ(log->failures, c.fails ? std::vector<int>{LocationManager::kErrorDenied} : std::vector<int>{})
            << static_cast<int>(c.status);
    }

    log->failures.clear();
    // Only managers still updating receive the error, so code 5 arrives and code 6, sent after
    // stopping, does not.
    FakeLocation::permission().failUpdatingManagers({5, "", ""});
    manager->stopUpdatingLocation();
    FakeLocation::permission().failUpdatingManagers({6, "", ""});
    EXPECT_EQ(log->failures, (std::vector<int>{5}));
}
