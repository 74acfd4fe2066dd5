/*
 * Drives the sandboxed courier order API end to end: it reads the order hall, grabs orders, waits
 * out allocation on virtual time, reports arrival at the shop, answers an add-on and finishes
 * delivery, then checks the vault's day, month and total figures. Each test builds its own
 * InProcessSandbox, so the seeded couriers, orders and the clock start fresh every time. Time
 * moves only through sandbox.advance, so each step's timing is exact. The helpers below fix the
 * request bodies, so one order's steps can be written as a short sequence of calls.
 */
#include <cstdlib>

#include "host/sandbox/lib/Geo.h"
#include "tests/sandbox/SandboxClient.h"

namespace sandbox_test {
namespace {

using sandbox::InProcessSandbox;

// Endpoint paths are built through SandboxClient so each test names only the route; most use main,
// and the add-on answer uses order.
const std::string kGrab = SandboxClient::main("/Home/Ordergrab/service_grab");
const std::string kArrive = SandboxClient::main("/Home/OrderExtend/to_store");
const std::string kFinish = SandboxClient::main("Home/Order/order_finish");
const std::string kAddOn = SandboxClient::order("/Order/single_do");
const std::string kFarList = SandboxClient::main("Home/ServerOrder/listOrderLobbyMinThree");

// Every grab sends the same distance, so its outcome depends only on the courier and order ids.
httplib::Params grab(const std::string& user, const std::string& order) {
    return {{"user_id", user}, {"order_id", order}, {"distance", "700.000000"}};
}
httplib::Params arrive(const std::string& order) {
    return {{"store_lat", "30.674500"}, {"store_lng", "104.065200"}, {"order_id", order}};
}
// A status of 2 with these coordinates is the finish body that succeeds once the order is ready;
// RefusedGrabsAndAnswers shows status 1 being answered 10002.
httplib::Params finish(const std::string& order) {
    return {{"status", "2"}, {"order_id", order}, {"finish_lat", "30.669800"}, {"finish_lng", "104.060300"}};
}
// Coordinates come back as JSON strings, so this expects a string field and parses it with atof,
// which yields 0 for text that is not a number.
double number(const Json& text) { return std::atof(text.get<std::string>().c_str()); }

TEST(SandboxOrders, HallListsTheOrdersWithinThreeKilometresNearestFirst) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const Json reply = client.hall("1001");
    ASSERT_EQ(reply["code"], 10000);
    const Json& rows = reply["data"]["lists"];
    ASSERT_GE(rows.size(), 3u);
    // Starting at 0 lets the first row have any distance; each later row must be no nearer than
    // the one before, which checks the nearest-first order.
    double previous = 0;
    for (const Json& row : rows) {
        const double metres = sandbox::metersBetween(30.67, 104.06, number(row["user_latitude"]), number(row["user_longitude"]));
        EXPECT_LE(metres, 3000.0) << row.dump();
        EXPECT_GE(metres, previous);
        previous = metres;
        for (const char* key : {"order_id", "shop_name", "order_total", "server_price", "after_single", "store_time",
                                "remarks", "user_address", "user_phone", "grab_status", "subsidies"})
            EXPECT_TRUE(row.contains(key)) << key;
        EXPECT_EQ(row["grab_status"], 0);
    }
    const Json far = client.api(kFarList, {{"page", "0"}, {"version", "2.3.1"}, {"user_id", "1001"}, {"latitude", "30.67"},
                                           {"longitude", "104.06"}});
    ASSERT_EQ(far["code"], 10000);
    ASSERT_FALSE(far["data"]["lists"].empty());
    for (const Json& row : far["data"]["lists"]) {
        EXPECT_GT(sandbox::metersBetween(30.67, 104.06, number(row["user_latitude"]), number(row["user_longitude"])), 3000.0);
        // rowOf gives null for an order the hall reply lacks, so the far list and the near list
        // share no order.
        EXPECT_TRUE(rowOf(reply, row["order_id"]).is_null());
    }
    // Past the last page: the platform's "no more"; far from every merchant: nothing.
    EXPECT_EQ(client.hall("1001", "1")["code"], 10001);
    const Json nowhere = client.hall("1001", "0", "0", "0");
    EXPECT_EQ(nowhere["code"], 10000);
    EXPECT_TRUE(nowhere["data"]["lists"].empty());
}

TEST(SandboxOrders, GrabAllocationArrivalAddOnAndDeliveryShowInTheNextList) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    ASSERT_EQ(client.loginByPassword(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword)["code"], 20011);

    // A repeat grab by the same courier is answered with a different code than the first, so the
    // second call checks that duplicates are told apart.
    EXPECT_EQ(client.code(kGrab, grab("1001", "10001")), 30007);
    EXPECT_EQ(client.code(kGrab, grab("1001", "10001")), 30009);
    EXPECT_EQ(rowOf(client.hall("1001"), "10001")["grab_status"], 1);
    Json order = client.viewOrder("10001", "1001");
    EXPECT_EQ(order["data"]["is_grab"], 1);
    EXPECT_EQ(order["data"]["grab_status"], 1);

    // Allocation is decided between 4.9 and 5.1 units of sandbox time after the grab: at 4.9 the
    // row still reads 1, and after another 0.2 (5.1 in all) it reads 3.
    sandbox.advance(4.9);
    EXPECT_EQ(rowOf(client.hall("1001"), "10001")["grab_status"], 1);
    sandbox.advance(0.2);
    EXPECT_EQ(rowOf(client.hall("1001"), "10001")["grab_status"], 3);
    order = client.viewOrder("10001", "1001");
    EXPECT_EQ(order["data"]["server_id"], "1001");
    EXPECT_EQ(order["data"]["store_time"], 0);
    EXPECT_EQ(client.code(kFinish, finish("10001")), 30019);  // not at the shop yet

    // Arrival is accepted once; the second report gets its own code, and store_time is set from
    // then on.
    EXPECT_EQ(client.code(kArrive, arrive("10001")), 30021);
    EXPECT_EQ(client.code(kArrive, arrive("10001")), 30025);
    Json row = rowOf(client.hall("1001"), "10001");
    EXPECT_GE(row["store_time"].get<std::int64_t>(), 2);
    EXPECT_EQ(row["after_single"], 0);

    // Eight more units after arrival the order offers an add-on, which shows as after_single 1
    // until it is answered.
    sandbox.advance(8);
    row = rowOf(client.hall("1001"), "10001");
    EXPECT_EQ(row["after_single"], 1);
    order = client.viewOrder("10001", "1001");
    EXPECT_EQ(order["data"]["basics_price"], "5.00");  // the add-on's own figures while it waits
    EXPECT_EQ(client.code(kFinish, finish("10001")), 30019);  // the add-on waits for an answer

    EXPECT_EQ(client.code(kAddOn, {{"user_id", "1001"}, {"order_id", "10001"}, {"status", "1"}}), 30027);
    order = client.viewOrder("10001", "1001");
    EXPECT_EQ(order["data"]["after_single"], 0);
    // Accepting adds the add-on's goods and price: 8.50 before, plus the add-on's 5.00, gives
    // 13.50 with two goods.
    EXPECT_EQ(order["data"]["order_total"], 2);
    EXPECT_EQ(order["data"]["goods"].size(), 2u);
    EXPECT_EQ(order["data"]["server_price"], "13.50");

    EXPECT_EQ(client.code(kFinish, finish("10001")), 30013);
    // A delivered order leaves the hall but stays viewable, with a finish_time, and heads the
    // courier's history.
    EXPECT_TRUE(rowOf(client.hall("1001"), "10001").is_null());
    order = client.viewOrder("10001", "1001");
    EXPECT_GT(order["data"]["finish_time"].get<std::int64_t>(), 0);
    const Json history = client.api(SandboxClient::main("/UserCenter/Index/listServerOrder"), {{"user_id", "1001"}, {"page", "0"}});
    ASSERT_FALSE(history["data"]["lists"].empty());
    EXPECT_EQ(history["data"]["lists"][0]["order_id"], "10001");
    const Json vault = client.api(SandboxClient::main("/Home/Vault/index"), {{"user_id", "1001"}});
    EXPECT_EQ(vault["data"]["nums"], 5);  // four delivered before, and this one
    // Grabbing a delivered order gets the same code as a repeat grab.
    EXPECT_EQ(client.code(kGrab, grab("1001", "10001")), 30009);
}

TEST(SandboxOrders, TheFirstOfTwoGrabbersGetsTheOrder) {
    InProcessSandbox sandbox;
    // Courier 1002 starts unapproved (RefusedGrabsAndAnswers gets 20025 for it), so this test
    // marks it approved before it grabs.
    sandbox.server().withWorld([](sandbox::SandboxWorld& world) { world.couriers().find(1002)->authentication = 1; });
    SandboxClient client(sandbox);
    EXPECT_EQ(client.code(kGrab, grab("1002", "10002")), 30007);
    // Both grabs are accepted at first; allocation after 5 units picks 1002, the earlier grabber,
    // and the order then drops out of 1001's hall.
    EXPECT_EQ(client.code(kGrab, grab("1001", "10002")), 30007);
    sandbox.advance(5);
    EXPECT_EQ(rowOf(client.hall("1002"), "10002")["grab_status"], 3);
    EXPECT_TRUE(rowOf(client.hall("1001"), "10002").is_null());
    const Json seen = client.viewOrder("10002", "1001");
    EXPECT_EQ(seen["data"]["grab_status"], 3);
    EXPECT_EQ(seen["data"]["server_id"], "1002");
    // Once another courier holds the order, a further grab by 1001 gets its own refusal code.
    EXPECT_EQ(client.code(kGrab, grab("1001", "10002")), 30005);
}

// Order 10004 shows what a courier sees of an order another courier got first.
TEST(SandboxOrders, AContestedOrderGoesToTheRivalWhoGrabbedItFirst) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    // The order shows as free in 1001's hall and its grab is accepted, yet allocation goes to
    // 1002, the seeded earlier grabber.
    EXPECT_EQ(rowOf(client.hall("1001"), "10004")["grab_status"], 0);
    EXPECT_EQ(client.code(kGrab, grab("1001", "10004")), 30007);
    EXPECT_EQ(client.viewOrder("10004", "1001")["data"]["grab_status"], 1);
    sandbox.advance(5);
    const Json seen = client.viewOrder("10004", "1001");
    EXPECT_EQ(seen["data"]["is_grab"], 1);
    EXPECT_EQ(seen["data"]["grab_status"], 3);
    EXPECT_EQ(seen["data"]["server_id"], "1002");
    EXPECT_TRUE(rowOf(client.hall("1001"), "10004").is_null());
}

TEST(SandboxOrders, RefusedGrabsAndAnswers) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    EXPECT_EQ(client.code(kGrab, grab("1002", "10002")), 20025);  // not approved yet
    EXPECT_EQ(client.code(kGrab, grab("1001", "99999")), 10008);
    EXPECT_EQ(client.code(kGrab, grab("4711", "10002")), 20002);
    EXPECT_EQ(client.code(kArrive, arrive("10002")), 30019);   // nobody has it
    EXPECT_EQ(client.code(kAddOn, {{"user_id", "1001"}, {"order_id", "10002"}, {"status", "1"}}), 30019);
    // A status other than the accepted answers is rejected with 10002 whatever the order's state,
    // as is a finish with status 1.
    EXPECT_EQ(client.code(kAddOn, {{"user_id", "1001"}, {"order_id", "10002"}, {"status", "7"}}), 10002);
    EXPECT_EQ(client.code(kFinish, {{"status", "1"}, {"order_id", "10002"}, {"finish_lat", "0"}, {"finish_lng", "0"}}), 10002);
}

TEST(SandboxOrders, ADeclinedAddOnLeavesTheOrderAsItWas) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    // Same path as the delivery test: grab, allocation after 5, arrival, then the add-on offer 8
    // units later.
    client.code(kGrab, grab("1001", "10001"));
    sandbox.advance(5);
    client.code(kArrive, arrive("10001"));
    sandbox.advance(8);
    EXPECT_EQ(client.code(kAddOn, {{"user_id", "1001"}, {"order_id", "10001"}, {"status", "0"}}), 30027);
    const Json order = client.viewOrder("10001", "1001");
    // Declining keeps one good and 8.50, so the 5.00 add-on is not charged.
    EXPECT_EQ(order["data"]["order_total"], 1);
    EXPECT_EQ(order["data"]["server_price"], "8.50");
    // Sixty more units pass without the offer coming back, and the order can then be finished.
    sandbox.advance(60);
    EXPECT_EQ(client.viewOrder("10001", "1001")["data"]["after_single"], 0);  // not put again
    EXPECT_EQ(client.code(kFinish, finish("10001")), 30013);
}

TEST(SandboxOrders, VaultGroupsDeliveriesByBeijingDayAndSettlesOldOnes) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const Json days = client.api(SandboxClient::main("/Home/Vault/day"), {{"user_id", "1001"}, {"page", "0"}, {"perpage", "12"}});
    ASSERT_EQ(days["code"], 10000);
    const Json& rows = days["data"]["lists"];
    ASSERT_EQ(rows.size(), 3u);  // yesterday (two orders), three days ago, ten days ago
    // Rows come newest first, so row 0 is yesterday with its two orders, 20.50 in all, and row 2,
    // ten days old, is already settled.
    EXPECT_EQ(rows[0]["order_nums"], "2");
    EXPECT_EQ(rows[0]["server_price"], "20.50");
    EXPECT_EQ(rows[0]["is_settlement"], 0);
    EXPECT_EQ(rows[2]["is_settlement"], 1);
    // Beijing is UTC+8, so its midnight is 24 − 8 = 16 hours into the UTC day, that is 57600
    // seconds.
    EXPECT_EQ(rows[0]["day_time"].get<std::int64_t>() % 86400, 16 * 3600);  // Beijing midnight in UTC

    const Json orders = client.api(SandboxClient::main("/Home/Vault/day_order"),
                                   {{"user_id", "1001"}, {"page", "0"}, {"time", rows[0]["day_time"].dump()}, {"perpage", "12"}});
    EXPECT_EQ(orders["data"]["lists"].size(), 2u);
    const Json totals = client.api(SandboxClient::main("/Home/Vault/index"), {{"user_id", "1001"}});
    EXPECT_EQ(totals["data"]["price"], "46.00");
    // The total is 46.00, and the bond shows only 7.00 because the ten-day-old deposit no longer
    // counts.
    EXPECT_EQ(totals["data"]["bond_price"], "7.00");  // the ten-day-old deposit is settled
    const Json months = client.api(SandboxClient::main("/Home/Vault/month"), {{"user_id", "1001"}, {"page", "0"}, {"perpage", "12"}});
    ASSERT_EQ(months["data"]["lists"].size(), 3u);
    EXPECT_EQ(months["data"]["lists"][1]["is_settlement"], 1);
    // The second month row is settled, and its settlement_time falls after the first row's mouth
    // value.
    EXPECT_GT(months["data"]["lists"][1]["settlement_time"], months["data"]["lists"][0]["mouth"]);
}

}  // namespace
}  // namespace sandbox_test
