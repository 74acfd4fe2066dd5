// The orders' part of the state kept between runs: each order with its merchant and customers as
// they were when it was placed, and where it stands on its road.
#include "host/sandbox/lib/OrderBook.h"

namespace sandbox {
namespace {

// Index i names OrderStage value i, so these must stay in the enumerators' order for saveState and
// stageOf.
const char* const kStages[] = {"open", "allocated", "arrived", "delivered"};

Json merchantJson(const Merchant& m) {
    return {{"id", m.id}, {"name", m.name}, {"address", m.address}, {"phone", m.phone},
            {"latitude", m.latitude}, {"longitude", m.longitude}};
}

Json customerJson(const Customer& c) {
    return {{"id", c.id}, {"phone", c.phone}, {"address", c.address}, {"latitude", c.latitude},
            {"longitude", c.longitude}};
}

// Fields go in the aggregate's member order; at() throws a json exception when a key is missing
// and get() when a value has the wrong type.
Merchant merchantOf(const Json& j) {
    return {j.at("id").get<std::string>(), j.at("name").get<std::string>(), j.at("address").get<std::string>(),
            j.at("phone").get<std::string>(), j.at("latitude").get<double>(), j.at("longitude").get<double>()};
}

Customer customerOf(const Json& j) {
    return {j.at("id").get<std::string>(), j.at("phone").get<std::string>(), j.at("address").get<std::string>(),
            j.at("latitude").get<double>(), j.at("longitude").get<double>()};
}

// A name missing from kStages raises SandboxStateError rather than giving a stage.
OrderStage stageOf(const Json& j) {
    const auto name = j.get<std::string>();
    for (std::size_t i = 0; i < std::size(kStages); ++i)
        if (name == kStages[i]) return static_cast<OrderStage>(i);
    throw SandboxStateError("an order is at the unknown stage '" + name + "'");
}

}  // namespace

// Each order is saved whole, merchant and customers included, so restoring needs no lookup in
// SandboxData. An absent add-on is saved as null.
Json OrderBook::saveState() const {
    Json orders = Json::array();
    for (const auto& [id, o] : orders_) {
        Json customers = Json::array();
        for (const auto& c : o.customers) customers.push_back(customerJson(c));
        orders.push_back({
            {"id", o.id},
            {"merchant", merchantJson(o.merchant)},
            {"customers", customers},
            {"server_price", o.serverPrice},
            {"basics_price", o.basicsPrice},
            {"bond_price", o.bondPrice},
            {"subsidies", o.subsidies},
            {"remarks", o.remarks},
            {"pay_time", o.payTime},
            {"add_on", o.addOn ? customerJson(*o.addOn) : Json(nullptr)},
            {"add_on_price", o.addOnPrice},
            {"stage", kStages[static_cast<int>(o.stage)]},
            {"grabbers", o.grabbers},
            {"allocate_at", o.allocateAt},
            {"courier", o.courier},
            {"store_time", o.storeTime},
            {"finish_time", o.finishTime},
            {"add_on_at", o.addOnAt},
            {"add_on_pending", o.addOnPending},
        });
    }
    // next_id is kept so ids spawned after a restore do not reuse an earlier order's id.
    return {{"next_id", nextId_}, {"orders", orders}};
}

// Builds into a local map and swaps it in only once the whole state has been read, so a throw
// leaves the book as it was.
void OrderBook::restoreState(const Json& state) {
    std::map<std::int64_t, Order> orders;
    for (const Json& j : state.at("orders")) {
        Order o;
        o.id = j.at("id").get<std::int64_t>();
        o.merchant = merchantOf(j.at("merchant"));
        for (const Json& c : j.at("customers")) o.customers.push_back(customerOf(c));
        // Rejected because listItem and record read customers.front().
        if (o.customers.empty()) throw SandboxStateError("order " + std::to_string(o.id) + " has no customer");
        o.serverPrice = j.at("server_price").get<double>();
        o.basicsPrice = j.at("basics_price").get<double>();
        o.bondPrice = j.at("bond_price").get<double>();
        o.subsidies = j.at("subsidies");
        o.remarks = j.at("remarks");
        o.payTime = j.at("pay_time").get<double>();
        if (const Json& addOn = j.at("add_on"); !addOn.is_null()) o.addOn = customerOf(addOn);
        o.addOnPrice = j.at("add_on_price").get<double>();
        o.stage = stageOf(j.at("stage"));
        o.grabbers = j.at("grabbers").get<std::vector<std::int64_t>>();
        o.allocateAt = j.at("allocate_at").get<double>();
        o.courier = j.at("courier").get<std::int64_t>();
        o.storeTime = j.at("store_time").get<double>();
        o.finishTime = j.at("finish_time").get<double>();
        o.addOnAt = j.at("add_on_at").get<double>();
        o.addOnPending = j.at("add_on_pending").get<bool>();
        // A pending add-on without its customer is rejected, since record and answerAddOn read it.
        if (o.addOnPending && !o.addOn)
            throw SandboxStateError("order " + std::to_string(o.id) + " waits for an add-on it does not have");
        // emplace reports false for an id already present, which means the state lists the same
        // order twice.
        if (!orders.emplace(o.id, std::move(o)).second) throw SandboxStateError("an order appears twice");
    }
    const auto nextId = state.at("next_id").get<std::int64_t>();
    // next_id must lie above the highest id: with 10005 highest, 10005 is refused and 10006
    // accepted.
    if (!orders.empty() && nextId <= orders.rbegin()->first) throw SandboxStateError("the next order id is already taken");
    orders_ = std::move(orders);
    nextId_ = nextId;
    // The index is rebuilt from the restored stages.
    reindex();
}

}  // namespace sandbox
