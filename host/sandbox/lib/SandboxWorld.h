#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/sandbox/lib/CourierBook.h"
#include "host/sandbox/lib/OrderBook.h"
#include "host/sandbox/lib/PushHub.h"
#include "host/sandbox/lib/SandboxData.h"
#include "host/sandbox/lib/SignInBook.h"
#include "host/sandbox/lib/WorldLock.h"
#include "platform/foundation/Clock.h"

namespace sandbox {

using Logger = std::function<void(const std::string&)>;

// The platform's state: couriers, orders, what happens on its own as time passes, and the pushes
// that tell the app about it. One lock guards it all; callers hold mutex() around every use, shared
// where they only read.
class SandboxWorld {
public:
    // `seededSecrets`: session tokens and SMS codes follow `seed` too, so that runs repeat;
    // otherwise they come from the system's random source and cannot be foretold.
    SandboxWorld(SandboxData data, std::shared_ptr<platform::Clock> clock, std::uint64_t seed,
                 std::shared_ptr<PushHub> push, Logger logger, bool seededSecrets = false);

    WorldLock& mutex() const { return mutex_; }
    double now() const { return clock_->now(); }
    double startTime() const { return start_; }

    // Runs what fell due by now: allocations, add-on orders, new orders. True when anything did.
    bool tick();

    const SandboxData& data() const { return data_; }
    CourierBook& couriers() { return couriers_; }
    OrderBook& orders() { return orders_; }
    SignInBook& signIns() { return signIns_; }
    PushHub& push() { return *push_; }
    // The points shop's items as exchanges leave them.
    std::vector<EquipmentItem>& equipment() { return equipment_; }
    // 64 bits for a session token or an SMS code.
    std::uint64_t secret();
    void log(const std::string& line) const;

    // A new open order, announced to every push client.
    Order& spawnOrder();
    // To the clients whose id the courier uploaded as push token; to every client when none.
    std::size_t pushToCourier(std::int64_t courier, const PushMessage& message);

    // The state kept between runs: one JSON value per part of the world, under the part's name
    // (SandboxWorldState.cpp holds the list of parts; host/sandbox/README.md says how one joins).
    Json saveState() const;
    // Reads back what saveState() wrote; a part the state does not hold keeps what it has, a part
    // it does not know is passed over. Throws SandboxStateError or nlohmann::json::exception when
    // a part cannot be read, with the world then part restored: start it over from the demo data.
    void restoreState(const Json& parts);

    // The user record of the login and session-check replies (without the server token).
    Json userRecord(const Courier& courier, const std::string& pictureBase);
    // `value` as an absolute address: relative ones name a picture served here.
    static std::string absolute(const std::string& pictureBase, const std::string& value);

private:
    struct StatePart {
        const char* name;
        std::function<Json()> save;
        std::function<void(const Json&)> restore;
    };
    std::vector<StatePart> stateParts();
    Json saveClock() const;
    void restoreClock(const Json& j);

    mutable WorldLock mutex_;
    SandboxData data_;
    std::shared_ptr<platform::Clock> clock_;
    double start_;
    std::shared_ptr<PushHub> push_;
    Logger logger_;
    std::mt19937_64 random_;
    bool seededSecrets_;
    CourierBook couriers_;
    OrderBook orders_;
    std::vector<EquipmentItem> equipment_;
    SignInBook signIns_;
    double nextSpawn_ = 0;
};

}  // namespace sandbox
