/*
 * Checks the periodic position reporter reached through GDMapManager::shardGDManager, whose
 * repeating timer fires every kReportInterval and asks for a fix only while a non-empty courier id
 * is stored. Each request is one fix with reverse geocoding, and tickAndAnswer advances one
 * interval and completes it. A completion with a location and no locate error stores the
 * coordinates and uploads them to the nearby manager while a courier id is set. When it also has
 * an address, the reporter stores the five address fields and posts once to the location endpoint.
 * Failed fixes and completions without a location leave the session at its launch defaults.
 */
#include <gtest/gtest.h>

#include "map/GDMapManager.h"
#include "platform/geo/GeoLocationManager.h"
#include "session/UserInformationManager.h"
#include "tests/support/AppHarness.h"

using platform::GeoError;
using testing_support::AppHarness;
using testing_support::FakeLocation;

namespace {

// With kLocateFailed the whole fix is discarded. With kReGeocodeFailed the location is still used
// but the address is not.
constexpr int kLocateFailed = platform::GeoLocationManager::kErrorLocateFailed;
constexpr int kReGeocodeFailed = platform::GeoLocationManager::kErrorReGeocodeFailed;

GeoError geoError(int code) { return {code, "GeoLocationErrorDomain", "failed"}; }

// Stores a session for the given id, with the sign derived from it.
AppHarness::Options withCourier(const std::string& id) {
    return {.session = AppHarness::Session{id, "sign-" + id}};
}

// The five address fields, in the order the reporter writes them.
std::vector<std::optional<std::string>> addressOf(const UserInformationManager& session) {
    // The order matches the reporter's writes. Five nullopts mean no address has been stored.
    return {session.currentFullLoc(), session.currentLoc(), session.currentProvice(), session.currentCity(),
            session.currentArea()};
}

// Ticks once and answers the fix it asks for.
void tickAndAnswer(AppHarness& app, std::optional<platform::Location> location,
                   std::optional<platform::ReGeocode> address, std::optional<GeoError> error = std::nullopt) {
    // Exactly one request must be pending after one interval before it is answered.
    app.advance(GDMapManager::kReportInterval);
    ASSERT_EQ(app.location->pendingSingleFixes(), 1u);
    app.location->completeSingleFix(std::move(location), std::move(address), std::move(error));
    app.settle();
}

}  // namespace

// Nothing is requested at start or at 29 s. The first request comes at 30 s and the second at 60
// s.
TEST(PositionReporter, TheFirstFixComesThirtySecondsAfterStart) {
    AppHarness app(withCourier("66"));
    app.advance(29);
    EXPECT_EQ(app.location->singleFixRequests(), 0);
    app.advance(1);
    ASSERT_EQ(app.location->singleFixRequests(), 1);
    // Each request asks for reverse geocoding along with the fix.
    EXPECT_TRUE(app.location->pendingSingleFix().withReGeocode);
    app.advance(30);
    EXPECT_EQ(app.location->singleFixRequests(), 2);
}

TEST(PositionReporter, ANoOrEmptyCourierIdAsksForNothing) {
    // Neither no session nor an empty id asks for anything over 95 s, which spans three intervals.
    for (auto options : {AppHarness::Options{}, withCourier("")}) {
        AppHarness app(options);
        app.advance(95);
        EXPECT_EQ(app.location->singleFixRequests(), 0);
    }
    // A later login makes it report without any call to it.
    AppHarness app;
    app.advance(45);
    // The id is set at 45 s and the tick at 60 s asks for a fix, so the timer keeps running
    // without a courier and checks the id on each tick.
    app.session().setUserID("12");
    app.advance(15);
    EXPECT_EQ(app.location->singleFixRequests(), 1);
}

TEST(PositionReporter, AFailedFixChangesNothing) {
    AppHarness app(withCourier("66"));
    // A location and an address are supplied, but the locate error discards both.
    tickAndAnswer(app, FakeLocation::locationAt({31, 105}), FakeLocation::reGeocode("某地"), geoError(kLocateFailed));
    EXPECT_EQ(app.session().currentLatitude(), std::optional<std::string>("30.67"));
    EXPECT_EQ(app.session().currentLongitude(), std::optional<std::string>("104.06"));
    EXPECT_EQ(addressOf(app.session()), std::vector<std::optional<std::string>>(5));
    EXPECT_TRUE(app.location->nearbyUploads().empty());
    EXPECT_TRUE(app.requestsTo("/UserCenter/Index/location").empty());
}

TEST(PositionReporter, AFixWithoutAnAddressIsStoredAndUploadedButNotPosted) {
    AppHarness app(withCourier("66"));
    // The coordinates are stored, and the nearby upload carries the raw coordinate with
    // coordinateType 2. With no address, nothing is posted.
    tickAndAnswer(app, FakeLocation::locationAt({30.5, 104.25}), std::nullopt, geoError(kReGeocodeFailed));
    EXPECT_EQ(app.session().currentLatitude(), std::optional<std::string>("30.500000"));
    EXPECT_EQ(app.session().currentLongitude(), std::optional<std::string>("104.250000"));
    EXPECT_EQ(addressOf(app.session()), std::vector<std::optional<std::string>>(5));
    ASSERT_EQ(app.location->nearbyUploads().size(), 1u);
    const auto& upload = app.location->nearbyUploads()[0];
    EXPECT_EQ(upload.userID, "66");
    EXPECT_EQ(upload.coordinateType, 2);
    EXPECT_EQ(upload.coordinate, (platform::Coordinate{30.5, 104.25}));
    EXPECT_TRUE(app.requestsTo("/UserCenter/Index/location").empty());
}

TEST(PositionReporter, AFixWithAnAddressStoresItAllAndPostsOnce) {
    AppHarness app(withCourier("66"));
    tickAndAnswer(app, FakeLocation::locationAt({30.654321, 104.123456}),
                  FakeLocation::reGeocode("四川省成都市锦江区春熙路8号", "四川省", "成都市", "锦江区", "春熙路", "8号"));
    // currentLoc joins street and number, so here it is "春熙路8号".
    EXPECT_EQ(addressOf(app.session()), (std::vector<std::optional<std::string>>{
                                            "四川省成都市锦江区春熙路8号", "春熙路8号", "四川省", "成都市", "锦江区"}));
    // The city is persisted to defaults, not only held in the session.
    EXPECT_EQ(app.defaults().stringForKey("currentCity"), std::optional<std::string>("成都市"));
    EXPECT_EQ(app.location->nearbyUploads().size(), 1u);

    auto posts = app.requestsTo("/UserCenter/Index/location");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].field("user_id"), std::optional<std::string>("66"));
    EXPECT_EQ(posts[0].field("user_latitude"), std::optional<std::string>("30.654321"));
    EXPECT_EQ(posts[0].field("user_longitude"), std::optional<std::string>("104.123456"));
    EXPECT_EQ(posts[0].field("app_type"), std::optional<std::string>("1"));

    // Whatever the platform answers changes nothing, and nothing is shown (the hall's busy overlay
    // stays, waiting on its session check).
    const auto busy = app.busyTexts();
    // An error code 40001 from the endpoint is ignored: no toast appears, the busy overlay is
    // unchanged and the stored fix stays.
    app.http->replyJson(posts[0].id, {{"code", 40001}, {"msg", "失败"}});
    app.settle();
    EXPECT_TRUE(app.toastTexts().empty());
    EXPECT_EQ(app.busyTexts(), busy);
    EXPECT_EQ(app.session().currentLatitude(), std::optional<std::string>("30.654321"));
}

TEST(PositionReporter, ACompletionWithoutALocationStoresAndUploadsNothing) {
    // With no location the supplied address is ignored, whether or not an error comes with it.
    for (auto error : {std::optional<GeoError>(), std::optional<GeoError>(geoError(kReGeocodeFailed))}) {
        AppHarness app(withCourier("66"));
        tickAndAnswer(app, std::nullopt, FakeLocation::reGeocode("某地"), error);
        EXPECT_EQ(app.session().currentLatitude(), std::optional<std::string>("30.67"));
        EXPECT_EQ(addressOf(app.session()), std::vector<std::optional<std::string>>(5));
        EXPECT_TRUE(app.location->nearbyUploads().empty());
        EXPECT_TRUE(app.requestsTo("/UserCenter/Index/location").empty());
    }
}

TEST(PositionReporter, AFixArrivingAfterLogoutIsKeptButToldToNobody) {
    AppHarness app(withCourier("66"));
    // The tick at 30 s issues the request. Logging out before it completes means the fix and
    // address are still stored, but neither upload is made.
    app.advance(30);
    app.session().setUserID(std::nullopt);
    app.location->completeSingleFix(FakeLocation::locationAt({30.7, 104.2}), FakeLocation::reGeocode("成都市天府广场"));
    app.settle();
    EXPECT_EQ(app.session().currentLatitude(), std::optional<std::string>("30.700000"));
    EXPECT_EQ(app.session().currentFullLoc(), std::optional<std::string>("成都市天府广场"));
    EXPECT_TRUE(app.location->nearbyUploads().empty());
    EXPECT_TRUE(app.requestsTo("/UserCenter/Index/location").empty());
}

TEST(PositionReporter, ALocationTheSdkReportsByItselfOnlyMovesTheCoordinates) {
    AppHarness app(withCourier("66"));
    // A location the SDK reports on its own only updates the coordinates. There is no address and
    // no upload.
    app.location->reportLocation({30.1, 104.9});
    EXPECT_EQ(app.session().currentLatitude(), std::optional<std::string>("30.100000"));
    EXPECT_EQ(app.session().currentLongitude(), std::optional<std::string>("104.900000"));
    EXPECT_FALSE(app.session().currentFullLoc());
    EXPECT_TRUE(app.location->nearbyUploads().empty());
    EXPECT_TRUE(app.requestsTo("/UserCenter/Index/location").empty());
}

TEST(PositionReporter, IsSetUpOnceWithTheLocationKey) {
    AppHarness app;
    // Repeated calls return the same instance.
    auto reporter = GDMapManager::shardGDManager();
    EXPECT_EQ(GDMapManager::shardGDManager(), reporter);
    const auto& keys = platform::GeoServiceKeys::shared();
    EXPECT_EQ(keys.map, app.settings.locationKey);
    EXPECT_EQ(keys.search, app.settings.locationKey);
    EXPECT_EQ(keys.location, app.settings.locationKey);
    // The manager asks for 100 m accuracy and never pauses by itself. The timer is running and
    // repeating, and the nearby manager is the shared instance.
    EXPECT_EQ(reporter->GDlocationManager->desiredAccuracy, 100.0);
    EXPECT_FALSE(reporter->GDlocationManager->pausesLocationUpdatesAutomatically);
    EXPECT_TRUE(reporter->timerHolder->isRunning());
    EXPECT_TRUE(reporter->timerHolder->repeats());
    EXPECT_EQ(reporter->nearbyManager, platform::NearbyManager::sharedNearbyManager());
}
