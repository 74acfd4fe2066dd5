// What lets the sandbox carry many orders and many clients: lists found through the open-order
// index, the world moved on by its own ticker, a thread for every keep-alive connection, and lists
// that share the world while grabs and ticks change it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "host/sandbox/lib/Geo.h"
#include "host/sandbox/lib/OrderBook.h"
#include "host/sandbox/lib/SandboxServer.h"
#include "tests/sandbox/SandboxClient.h"

namespace sandbox_test {
namespace {

using sandbox::Order;
using sandbox::OrderBook;
using sandbox::OrderStage;

// Every order of `ids` that the list for `viewer` takes, measured one by one, nearest first and
// ties by id: what the index must agree with.
std::vector<std::int64_t> everyOrderMeasured(OrderBook& book, const std::vector<std::int64_t>& ids, std::int64_t viewer,
                                             double lat, double lng, double radius, bool near, std::size_t limit) {
    // Pairs of metres and id, so that std::sort puts the nearest first and breaks ties by the
    // smaller id, the order the index's lists must match.
    std::vector<std::pair<double, std::int64_t>> found;
    for (std::int64_t id : ids) {
        // Every id passed in must be in the book, because the result of find is dereferenced with
        // no check.
        const Order& o = *book.find(id);
        const double metres = sandbox::metersBetween(lat, lng, o.merchant.latitude, o.merchant.longitude);
        const bool open = o.stage == OrderStage::Open;
        // An order that the viewer is carrying (allocated or arrived) counts as near at any
        // distance.
        const bool underWay = o.courier == viewer && (o.stage == OrderStage::Allocated || o.stage == OrderStage::Arrived);
        // A near list takes the viewer's orders under way plus open orders within the radius,
        // inclusive; a far list takes only open orders strictly beyond it. With a radius of 3000,
        // an open order at exactly 3000 m is near and never far. If the distance comes out NaN,
        // both comparisons fail, so only orders under way can qualify.
        if (near ? (underWay || (open && metres <= radius)) : (open && metres > radius)) found.emplace_back(metres, id);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::int64_t> list;
    // A limit of 0 gives an empty list, and a limit past the number found gives all of them.
    for (std::size_t i = 0; i < found.size() && i < limit; ++i) list.push_back(found[i].second);
    return list;
}

TEST(SandboxScaling, ListsThroughTheIndexMatchEveryOrderMeasured) {
    const auto data = sandbox::SandboxData::load(sandbox::SandboxData::defaultDirectory());
    OrderBook book(data, 1000);
    std::vector<std::int64_t> ids;
    for (const auto& seed : data.orders) ids.push_back(seed.id);
    for (const auto& seed : data.history) ids.push_back(seed.id);
    std::mt19937_64 random(7);
    // The fixed seed 7 makes the 400 spawned orders the same on every run, so a mismatch can be
    // reproduced.
    for (int i = 0; i < 400; ++i) ids.push_back(book.spawn(data, data.generator, 1000, random).id);
    // Orders on every stage, for the viewer and for another courier: taken by the allocation,
    // at the shop, delivered.
    for (std::size_t i = 0; i < ids.size(); i += 7) book.grab(ids[i], i % 2 ? 1001 : 1002, 1000, 5);
    book.tick(1010);
    // Every 21st and every 42nd index is also a multiple of 7, so each order that arrives or
    // finishes was grabbed first. The finished ones are a subset of those that arrived.
    for (std::size_t i = 0; i < ids.size(); i += 21) book.arrive(ids[i], 1020, 600);
    for (std::size_t i = 0; i < ids.size(); i += 42) book.finish(ids[i], 1030);
    // Restored from its own saved state, the book lists the same.
    OrderBook restored(data, 1000);
    // The saved state is taken after all stage changes, so the restored book must hold the same
    // stages and the same index.
    restored.restoreState(book.saveState());

    struct Case {
        double lat, lng;
        bool near;
        std::size_t limit;
    } cases[] = {
        {30.67, 104.06, true, 10},    {30.67, 104.06, true, 0},    {30.67, 104.06, true, 1},
        {30.67, 104.06, true, 25},    {30.67, 104.06, true, 5000}, {30.67, 104.06, false, 10},
        {30.67, 104.06, false, 5000}, {30.70, 104.10, true, 37},   {30.70, 104.10, false, 37},
        {0, 0, true, 10},             {0, 0, false, 3},            {NAN, 104.06, true, 10},
    };
    // The cases cover limits 0, 1 and past everything, a second centre, a centre at 0,0 far from
    // the data, and a NaN latitude.
    for (const auto& c : cases) {
        // Viewers 1001 and 1002 each carry orders, while 1003 carries none, so its near list holds
        // only open orders.
        for (std::int64_t viewer : {1001, 1002, 1003}) {
            const auto expected = everyOrderMeasured(book, ids, viewer, c.lat, c.lng, 3000, c.near, c.limit);
            // Both books are checked against one expectation computed from the original book.
            for (OrderBook* b : {&book, &restored}) {
                std::vector<std::int64_t> got;
                for (const Order* o : b->around(viewer, c.lat, c.lng, 3000, c.near, c.limit)) got.push_back(o->id);
                EXPECT_EQ(got, expected) << c.lat << "," << c.lng << (c.near ? " near" : " far") << " limit " << c.limit
                                         << " viewer " << viewer << (b == &restored ? " restored" : "");
            }
        }
    }
    // The restored book must also count the same number of open orders.
    EXPECT_EQ(book.openCount(), restored.openCount());
}

TEST(SandboxScaling, HallPagesFollowOneAnotherWithoutGapsOrRepeats) {
    sandbox::InProcessSandbox sandbox;
    // Forty orders are spawned on top of the seed data, so the hall list runs to more than one
    // page.
    for (int i = 0; i < 40; ++i) sandbox.server().spawnOrder();
    SandboxClient client(sandbox);
    std::set<std::string> seen;
    double previous = 0;
    int page = 0;
    for (;; ++page) {
        const Json reply = client.hall("1001", std::to_string(page));
        // Code 10001 marks the first page past the end. It ends the loop with page equal to the
        // number of pages served.
        if (reply["code"] == 10001) break;
        ASSERT_EQ(reply["code"], 10000);
        ASSERT_LE(reply["data"]["lists"].size(), 10u);
        for (const Json& row : reply["data"]["lists"]) {
            EXPECT_TRUE(seen.insert(row["order_id"].get<std::string>()).second) << row["order_id"];
            // 30.67,104.06 is the position the hall requests default to. Distances must never fall
            // from one row to the next, across page boundaries too, so the nearest-first order
            // runs on from page to page.
            const double metres = sandbox::metersBetween(30.67, 104.06, std::atof(row["user_latitude"].get<std::string>().c_str()),
                                                         std::atof(row["user_longitude"].get<std::string>().c_str()));
            EXPECT_GE(metres, previous);
            previous = metres;
        }
    }
    // The near list is taken at the world's own hall radius, with a limit large enough to hold
    // every order, as the total the pages must add up to.
    const auto nearby = sandbox.server().withWorld([](sandbox::SandboxWorld& world) {
        return world.orders().around(1001, 30.67, 104.06, world.data().settings.hallRadius, true, 100000).size();
    });
    EXPECT_EQ(seen.size(), nearby);
    // This is the page count rounded up. For example, 23 near orders give (23+9)/10 = 3 pages, and
    // page 3 is the one answered 10001.
    EXPECT_EQ(page, static_cast<int>((nearby + 9) / 10));
    // Only the rows are checked for a negative page: it lists nothing.
    EXPECT_EQ(client.hall("1001", "-1")["data"]["lists"].size(), 0u);
    // The largest int64 page is answered as past the end, not as some earlier page.
    EXPECT_EQ(client.hall("1001", "9223372036854775807")["code"], 10001);
}

// A clock that the ticker follows as it would the wall clock, but which moves when the test says.
class SteppedClock final : public platform::Clock {
public:
    double now() const override { return now_.load(); }
    // Not being virtual makes the ticker follow this clock as it would real time, yet the time
    // only moves through advance.
    bool isVirtual() const override { return false; }
    void advance(double seconds) { now_.store(now_.load() + seconds); }

private:
    // Starts at the same time a VirtualClock starts at.
    std::atomic<double> now_{platform::VirtualClock::kDefaultStart};
};

TEST(SandboxScaling, TheWorldMovesOnByItsOwnTickerWithoutRequests) {
    auto clock = std::make_shared<SteppedClock>();
    sandbox::SandboxOptions options;
    options.clock = clock;
    options.logger = [](const std::string&) {};
    sandbox::SandboxServer server(options);
    ASSERT_TRUE(server.start());
    SandboxClient client(server.port());
    // 30007 is the code a grab that is taken answers with.
    ASSERT_EQ(client.code(SandboxClient::main("/Home/Ordergrab/service_grab"),
                          {{"user_id", "1001"}, {"order_id", "10001"}, {"distance", "700"}}),
              30007);
    auto stage = [&] { return server.withWorld([](sandbox::SandboxWorld& w) { return w.orders().find(10001)->stage; }); };
    // After the clock moves 60 s, no further request is sent. Any change of stage must come from
    // the server's own ticker.
    clock->advance(60);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls for up to 10 s of real time, because the ticker runs on its own thread with its own
    // timing.
    while (stage() == OrderStage::Open && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(stage(), OrderStage::Allocated);
    server.stop();
}

TEST(SandboxScaling, SixtyFourKeepAliveClientsConnectingAtOnceAreAllServed) {
    sandbox::InProcessSandbox sandbox;
    constexpr int kClients = 64;
    std::atomic<int> ready{0}, answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&] {
            httplib::Client http("127.0.0.1", sandbox.port());
            http.set_keep_alive(true);
            http.set_read_timeout(20, 0);
            // Acts as a spin barrier. No client posts until all 64 threads exist, so their first
            // requests, which open the connections, go out together.
            ++ready;
            while (ready.load() < kClients) std::this_thread::yield();
            for (int i = 0; i < 5; ++i) {
                auto res = http.Post("/order//Home/ServerOrder/listOrderLobbyMaxThree",
                                     httplib::Params{{"page", "0"}, {"version", "2.3.1"}, {"user_id", "1001"},
                                                     {"latitude", "30.67"}, {"longitude", "104.06"}});
                // Only replies with status 200 count. A timeout or a refused connection leaves the
                // total short of 64 × 5 = 320.
                if (res && res->status == 200) ++answered;
            }
        });
    }
    for (auto& t : clients) t.join();
    EXPECT_EQ(answered.load(), kClients * 5);
}

TEST(SandboxScaling, ListsBesideGrabsAndTicksSeeEveryOrderOnceAndLoseNoGrab) {
    sandbox::InProcessSandbox sandbox;
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(sandbox.server().spawnOrder());
    const std::vector<std::int64_t> couriers = {1001, 1002, 1003};
    sandbox.server().withWorld([&](sandbox::SandboxWorld& world) {
        for (std::int64_t id : couriers) world.couriers().find(id)->authentication = 1;
    });

    std::atomic<bool> grabbing{true};
    std::mutex taken;
    // Filled from the three grab threads, and so written only while holding `taken`.
    std::map<std::int64_t, std::vector<std::int64_t>> grabbedBy;  // order -> couriers answered 30007
    std::vector<std::thread> threads;
    // Each courier gets two threads, pushed in turn: the even indexes grab and the odd indexes
    // list. The joins below rely on this layout.
    for (std::size_t c = 0; c < couriers.size(); ++c) {
        threads.emplace_back([&, c] {
            SandboxClient client(sandbox);
            std::vector<std::int64_t> order = ids;
            // Seeding each shuffle with the courier's index makes the three couriers try the
            // orders in different but repeatable sequences.
            std::shuffle(order.begin(), order.end(), std::mt19937_64(c));
            for (std::int64_t id : order) {
                const int code = client.code(
                    SandboxClient::main("/Home/Ordergrab/service_grab"),
                    {{"user_id", std::to_string(couriers[c])}, {"order_id", std::to_string(id)}, {"distance", "700"}});
                if (code == 30007) {
                    std::lock_guard<std::mutex> lock(taken);
                    grabbedBy[id].push_back(couriers[c]);
                }
            }
        });
        threads.emplace_back([&, c] {
            SandboxClient client(sandbox);
            // Listing goes on until every grabber is done. It cycles through pages 0, 1 and 2 and
            // views one order per round, so reads overlap the grabs and ticks.
            for (int round = 0; grabbing; ++round) {
                const Json reply = client.hall(std::to_string(couriers[c]), std::to_string(round % 3));
                std::set<std::string> rows;
                for (const Json& row : reply["data"]["lists"])
                    EXPECT_TRUE(rows.insert(row["order_id"].get<std::string>()).second) << "doubled " << row;
                client.viewOrder(std::to_string(ids[static_cast<std::size_t>(round) % ids.size()]),
                                 std::to_string(couriers[c]));
            }
        });
    }
    // Moves the world on by 1 s every 5 ms while the grabs run, so allocation happens in the
    // middle of them.
    std::thread ticker([&] {
        while (grabbing) {
            sandbox.advance(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // The grabbers are joined first. Only then is `grabbing` cleared, which stops the listers and
    // the ticker.
    for (std::size_t t = 0; t < threads.size(); t += 2) threads[t].join();
    grabbing = false;
    for (std::size_t t = 1; t < threads.size(); t += 2) threads[t].join();
    ticker.join();
    // A final 60 s lets allocation finish for every grabbed order before the checks.
    sandbox.advance(60);

    sandbox.server().withWorld([&](sandbox::SandboxWorld& world) {
        for (std::int64_t id : ids) {
            const Order& order = *world.orders().find(id);
            // Both lists are sorted, so that only the set of couriers whose grab the server kept
            // matters, not the order they were recorded in.
            std::vector<std::int64_t> expected = grabbedBy[id], got = order.grabbers;
            std::sort(expected.begin(), expected.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected) << "order " << id;
            // This ASSERT returns from the lambda only, so the checks on later orders are skipped.
            ASSERT_FALSE(order.grabbers.empty()) << "order " << id << " was never taken";
            EXPECT_EQ(order.stage, OrderStage::Allocated) << "order " << id;
            // The order must go to the courier at the front of its grabbers.
            EXPECT_EQ(order.courier, order.grabbers.front()) << "order " << id;
        }
    });
}

}  // namespace
}  // namespace sandbox_test
