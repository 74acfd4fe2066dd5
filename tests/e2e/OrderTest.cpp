/*
 * Drives a simulated courier app from password login at a fixed position through the order hall
 * and the life of one order. The first test checks that hall rows lie within 3000 m and are
 * ordered by distance. It also checks that the far-away list holds only farther orders and none of
 * the hall's ones. The second test walks order 10002 through grab, timed allocation, arrival and
 * delivery, advancing the sandbox clock between steps. After each step it checks result codes,
 * toast and busy texts, and the order's hall row and status.
 */
#include <gtest/gtest.h>

#include <set>

#include "host/sandbox/lib/Geo.h"
#include "session/UserInformationManager.h"
#include "tests/e2e/CourierWorld.h"

namespace e2e {
namespace {

using platform::Json;
using sandbox::InProcessSandbox;
using Strings = std::vector<std::string>;

constexpr double kLatitude = 30.67, kLongitude = 104.06;  // where the courier stands: the launch default
// Metres from the courier's position that divide hall rows (at most this far) from far-away rows
// (strictly farther).
constexpr double kHallRadius = 3000;

// A courier logged in by password at the launch's default position.
void logInAtTheDefaultPosition(CourierWorld& world) {
    // Restores the shared manager's coordinates before logging in, so distances measured from
    // kLatitude/kLongitude match the position the session starts from.
    UserInformationManager::shardUIManager()->restoreCoordinates();
    ASSERT_EQ(world.logIn(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword).code(), 20011);
}

// Distance in metres from the courier's position to the row's user_latitude/user_longitude, both
// read as doubles from the row's JSON.
double metresTo(const Json& row) {
    return sandbox::metersBetween(kLatitude, kLongitude, platform::doubleValue(platform::lookup(row, "user_latitude")),
                                  platform::doubleValue(platform::lookup(row, "user_longitude")));
}


TEST(Hall, ListsTheOpenOrdersNearbyNearestFirstAndTheFarOnesApart) {
    CourierWorld world;
    logInAtTheDefaultPosition(world);

    const auto hall = world.hall("0");
    ASSERT_EQ(hall.code(), 10000);
    const Json* rows = hall.data("lists");
    ASSERT_TRUE(platform::isArray(rows));
    // At least three rows are needed for the ordering check below to compare more than one pair.
    ASSERT_GE(rows->size(), 3u);
    std::set<std::string> near;
    // Starts at 0, so the first row only needs a non-negative distance; each later row must be no
    // nearer than the one before, so 120, 450, 450 passes and 450, 120 fails.
    double previous = 0;
    for (const Json& row : *rows) {
        SCOPED_TRACE(row.dump());
        for (const char* key : {"order_id", "shop_name", "server_price", "user_address", "user_phone", "distance",
                                "store_time", "grab_status", "after_single"})
            EXPECT_FALSE(platform::isAbsentOrNull(platform::lookup(row, key))) << key;
        EXPECT_EQ(platform::integerValue(platform::lookup(row, "grab_status")), 0);
        const double metres = metresTo(row);
        EXPECT_LE(metres, kHallRadius);
        EXPECT_GE(metres, previous);
        previous = metres;
        // Order ids are kept as their text form so the far-away rows can be checked against them.
        near.insert(platform::description(platform::lookup(row, "order_id")));
    }
    EXPECT_EQ(hall.code(), 10000);
    EXPECT_EQ(world.hall("1").code(), 10001);  // past the last page

    // The far-away list lives on the main host, under a path without the extra slash.
    const auto far = world.call("far-away list", [&](AppManager::CallBack done) {
        // world.call waits for the reply passed to `done` and returns it.
        return world.client->getOrderListForLongDistance("0", std::move(done));
    });
    ASSERT_EQ(far.code(), 10000);
    ASSERT_TRUE(platform::isArray(far.data("lists")));
    ASSERT_FALSE(far.data("lists")->empty());
    for (const Json& row : *far.data("lists")) {
        // Strictly greater: a row at exactly 3000 m belongs to the hall only.
        EXPECT_GT(metresTo(row), kHallRadius) << row.dump();
        EXPECT_FALSE(near.count(platform::description(platform::lookup(row, "order_id")))) << row.dump();
    }
    EXPECT_TRUE(world.toastTexts().empty()) << ::testing::PrintToString(world.toastTexts());
}

// Order 10002 has no add-on: arrival leads straight to delivery.
TEST(Orders, AllocationWaitsForThePlatformsDelayAndRefusedStepsShowTheFailureToast) {
    constexpr const char* kOrder = "10002";
    CourierWorld world;
    logInAtTheDefaultPosition(world);

    const auto grab = world.call("grab", [&](AppManager::CallBack done) {
        const bool sent = world.client->submitOrder(kOrder, "1234.5", std::move(done));
        // Checked inside the lambda, after the request is sent but before its reply, while the
        // busy text is still shown.
        EXPECT_EQ(world.busyTexts(), Strings{"正在抢单"});
        return sent;
    });
    EXPECT_EQ(grab.code(), 30007);
    EXPECT_TRUE(world.toastTexts().empty());
    // A repeated grab fails and is the only step here so far that raises a toast.
    EXPECT_EQ(world.grab(kOrder).code(), 30009);  // grabbed already
    EXPECT_EQ(world.toastTexts(), Strings{"抢单失败"});

    EXPECT_EQ(integerAt(world.hallRow(kOrder), "grab_status"), 1);
    auto status = world.orderStatus(kOrder);
    EXPECT_EQ(status.integer("is_grab"), 1);
    EXPECT_EQ(status.integer("grab_status"), 1);

    // 4.9 s then 0.2 s more brackets the platform's delay: still grab_status 1 before it, 3 with
    // server 1001 after it.
    world.sandbox.advance(4.9);
    EXPECT_EQ(world.orderStatus(kOrder).integer("grab_status"), 1) << "allocated before the platform's delay";
    world.sandbox.advance(0.2);
    status = world.orderStatus(kOrder);
    EXPECT_EQ(status.integer("grab_status"), 3);
    EXPECT_EQ(platform::description(status.data("server_id")), "1001");
    EXPECT_EQ(integerAt(world.hallRow(kOrder), "grab_status"), 3);

    EXPECT_EQ(world.deliver(kOrder).code(), 30019);  // not at the shop yet
    // Toasts accumulate in order, so the failed delivery appends its text after the earlier one.
    EXPECT_EQ(world.toastTexts(), (Strings{"抢单失败", "结算失败"}));

    EXPECT_EQ(world.arrive(kOrder).code(), 30021);
    EXPECT_EQ(world.arrive(kOrder).code(), 30025);  // already there: told, not a failure
    EXPECT_EQ(world.toastTexts(), (Strings{"抢单失败", "结算失败"}));
    // Arrival stamps store_time on the hall row.
    EXPECT_GT(integerAt(world.hallRow(kOrder), "store_time"), 0);

    world.sandbox.advance(60);
    EXPECT_EQ(integerAt(world.hallRow(kOrder), "after_single"), 0);
    EXPECT_EQ(world.deliver(kOrder).code(), 30013);
    EXPECT_FALSE(world.hallRow(kOrder)) << "a delivered order left in the hall";
    status = world.orderStatus(kOrder);
    EXPECT_GT(status.integer("finish_time"), 0);
    EXPECT_EQ(status.integer("grab_status"), 3);
    // Once delivered, no busy text is left showing.
    EXPECT_TRUE(world.busyTexts().empty());
}

}  // namespace
}  // namespace e2e
