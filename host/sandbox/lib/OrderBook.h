#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/sandbox/lib/OrderIndex.h"
#include "host/sandbox/lib/SandboxData.h"

namespace sandbox {

// A reply's code and its user text.
struct Outcome {
    int code = 0;
    std::string msg;
};

// Where an order stands. An open order may have been grabbed by several couriers; the platform
// gives it to the first of them once the allocation delay has passed.
enum class OrderStage { Open, Allocated, Arrived, Delivered };

struct Order {
    std::int64_t id = 0;
    Merchant merchant;
    std::vector<Customer> customers;
    double serverPrice = 0, basicsPrice = 0, bondPrice = 0;
    Json subsidies = Json::array();
    Json remarks;
    double payTime = 0;
    std::optional<Customer> addOn;       // the merchant's add-on order, until answered
    double addOnPrice = 0;
    std::int64_t rival = 0;              // grabbed it before anyone here could; 0 = nobody

    OrderStage stage = OrderStage::Open;
    std::vector<std::int64_t> grabbers;  // in the order they grabbed
    double allocateAt = 0;
    std::int64_t courier = 0;
    double storeTime = 0, finishTime = 0;
    double addOnAt = 0;                  // when the add-on is put to the courier; 0 = not planned
    bool addOnPending = false;           // put to the courier, not yet answered
};

// Something the platform did on its own, to be pushed to the courier.
struct OrderEvent {
    enum class Kind { Allocated, AddOn } kind;
    std::int64_t orderId = 0;
    std::int64_t courier = 0;
};

// The orders and their road: grab -> allocation -> arrival -> add-on -> delivery.
class OrderBook {
public:
    OrderBook(const SandboxData& data, double now);

    Order* find(std::int64_t id);
    std::size_t openCount() const;
    std::size_t size() const { return orders_.size(); }

    // The first `limit` orders for `viewer` around a position: within `radius` metres (plus the
    // viewer's own orders under way, wherever they are), or, when `near` is false, the open ones
    // beyond it. Nearest first, ties by id.
    std::vector<const Order*> around(std::int64_t viewer, double latitude, double longitude, double radius, bool near,
                                     std::size_t limit) const;
    // Delivered by `courier`, latest first.
    std::vector<const Order*> deliveredBy(std::int64_t courier) const;

    Outcome grab(std::int64_t orderId, std::int64_t courier, double now, double allocationDelay);
    Outcome arrive(std::int64_t orderId, double now, double addOnDelay);
    Outcome answerAddOn(std::int64_t orderId, std::int64_t courier, bool accept);
    Outcome finish(std::int64_t orderId, double now);
    // Allocations and add-ons that fell due by `now`, in time order.
    std::vector<OrderEvent> tick(double now);

    // A new open order from a random merchant to a random customer.
    Order& spawn(const SandboxData& data, const GeneratorSettings& generator, double now, std::mt19937_64& random);

    // The row of the two order lists, and the full record of the order screens, as `viewer` sees them.
    Json listItem(const Order& order, std::int64_t viewer) const;
    Json record(const Order& order, std::int64_t viewer) const;

    // Kept between runs (OrderBookState.cpp): every order where it stands on its road.
    Json saveState() const;
    // Throws nlohmann::json::exception or SandboxStateError for a part it cannot read.
    void restoreState(const Json& state);

private:
    static Order fromSeed(const OrderSeed& seed, const SandboxData& data);
    void reindex();
    std::map<std::int64_t, Order> orders_;
    OrderIndex index_;
    std::int64_t nextId_ = 1;
};

}  // namespace sandbox
