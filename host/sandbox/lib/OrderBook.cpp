/*
 * Keeps every sandbox order in an id-ordered map and moves each one along its stages, with an
 * OrderIndex kept in step so that list queries need not scan every order. The constructor builds
 * open orders and delivered history from seed data; grab, tick, arrive, answerAddOn and finish
 * then advance an order, and each of the mutating calls except tick returns a code and message as
 * an Outcome. Grabbed orders become allocated, and planned add-ons reach the courier, only when
 * tick is called with the current time. A stage change removes the order from the index before
 * writing the new stage, and arrive and tick file it again afterwards. listItem and record turn an
 * order into the JSON a given courier sees.
 */
#include "host/sandbox/lib/OrderBook.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/sandbox/lib/Geo.h"

namespace sandbox {
namespace {

// As printf's "%.*f" writes it (to_chars rounds the same way), without parsing a format.
std::string fixed(double value, int decimals) {
    // The 400 characters hold the 309 integer digits of the largest double plus sign, point and
    // the 2 or 6 decimals asked for here. to_chars writes no terminator, so the string ends at the
    // returned pointer: fixed(3.14159, 2) gives "3.14".
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    return std::string(buffer, end);
}

// Returns a reference into `list` to the first item whose id equals `id`; the id must be present
// in the list.
template <class T>
const T& byId(const std::vector<T>& list, const std::string& id) {
    return *std::find_if(list.begin(), list.end(), [&](const T& item) { return item.id == id; });
}

// For example, 2500 metres between shop and customer gives 2.5, which listItem shows as "2.50".
double kilometres(const Merchant& m, const Customer& c) {
    return metersBetween(m.latitude, m.longitude, c.latitude, c.longitude) / 1000.0;
}

// The stage test is needed because an open order keeps the default courier 0 until tick allocates
// it, so a viewer with id 0 would otherwise own every open order.
bool mine(const Order& order, std::int64_t viewer) {
    return order.stage != OrderStage::Open && order.courier == viewer;
}

}  // namespace

// Resolves the seed's merchant and customer ids into Merchant and Customer values held by the
// order. Stage, grabbers, courier and times stay at their defaults for the caller to set.
Order OrderBook::fromSeed(const OrderSeed& seed, const SandboxData& data) {
    Order order;
    order.id = seed.id;
    order.merchant = byId(data.merchants, seed.merchant);
    for (const auto& c : seed.customers) order.customers.push_back(byId(data.customers, c));
    order.serverPrice = seed.serverPrice;
    order.basicsPrice = seed.basicsPrice;
    order.bondPrice = seed.bondPrice;
    order.subsidies = seed.subsidies;
    order.remarks = seed.remarks;
    if (seed.addOnCustomer) order.addOn = byId(data.customers, *seed.addOnCustomer);
    order.addOnPrice = seed.addOnPrice;
    order.rival = seed.rival;
    return order;
}

OrderBook::OrderBook(const SandboxData& data, double now) {
    for (const auto& seed : data.orders) {
        Order order = fromSeed(seed, data);
        // Times are in seconds: now 1000.7 with paidMinutesAgo 2 gives floor(880.7) = 880.
        order.payTime = std::floor(now - seed.paidMinutesAgo * 60);
        orders_[order.id] = std::move(order);
    }
    // History orders come in already delivered with their add-on dropped, and their times are
    // worked back from the finish. Now 100000 with finishedDaysAgo 1 gives finish 13600, store
    // 12400 and pay 10900.
    for (const auto& seed : data.history) {
        Order order = fromSeed(seed, data);
        order.addOn.reset();
        order.stage = OrderStage::Delivered;
        order.courier = seed.courier;
        order.finishTime = std::floor(now - seed.finishedDaysAgo * 86400);
        order.storeTime = order.finishTime - 20 * 60;
        order.payTime = order.finishTime - 45 * 60;
        // Listing the courier as the only grabber makes listItem and record show the order as
        // theirs.
        order.grabbers = {seed.courier};
        orders_[order.id] = std::move(order);
    }
    // std::map keeps ids sorted, so rbegin holds the highest seed or history id; new ids from
    // spawn start one past it, or at 10001 with no seeds.
    nextId_ = orders_.empty() ? 10001 : orders_.rbegin()->first + 1;
    // The index is built once all orders are in place; delivered history is not filed by it.
    reindex();
}

// Rebuilds the index from scratch from the orders' current stages, as needed after construction
// and restoreState.
void OrderBook::reindex() {
    index_.clear();
    for (const auto& [id, order] : orders_) index_.add(order);
}

// The pointer stays valid when other orders are inserted, because map nodes do not move.
Order* OrderBook::find(std::int64_t id) {
    auto it = orders_.find(id);
    return it == orders_.end() ? nullptr : &it->second;
}

std::size_t OrderBook::openCount() const { return index_.openCount(); }

std::vector<const Order*> OrderBook::around(std::int64_t viewer, double latitude, double longitude, double radius,
                                            bool near, std::size_t limit) const {
    std::vector<OrderIndex::Found> found = index_.nearestOpen(
        latitude, longitude, limit, [&](double metres) { return near ? metres <= radius : metres > radius; });
    if (near) {
        // The viewer's own allocated or arrived orders join the near list at their shop's
        // distance, however far away they are.
        for (std::int64_t id : index_.underWay()) {
            const Order& order = orders_.at(id);
            if (order.courier != viewer) continue;
            const double metres = metersBetween(latitude, longitude, order.merchant.latitude, order.merchant.longitude);
            // A NaN distance becomes HUGE_VAL so the comparator below stays a strict ordering and
            // such orders sort last.
            found.push_back({std::isnan(metres) ? HUGE_VAL : metres, id});
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.metres != b.metres ? a.metres < b.metres : a.id < b.id;
        });
        // Adding under-way orders can push the list past `limit`, so it is cut again after the
        // merged sort.
        if (found.size() > limit) found.resize(limit);
    }
    std::vector<const Order*> list;
    // at() finds every id because the index holds only ids present in orders_.
    for (const auto& entry : found) list.push_back(&orders_.at(entry.id));
    return list;
}

std::vector<const Order*> OrderBook::deliveredBy(std::int64_t courier) const {
    std::vector<const Order*> list;
    for (const auto& [id, order] : orders_)
        if (order.stage == OrderStage::Delivered && order.courier == courier) list.push_back(&order);
    // Latest finish first; stable_sort keeps equal finish times in ascending id order, the map's
    // order.
    std::stable_sort(list.begin(), list.end(), [](const Order* a, const Order* b) { return a->finishTime > b->finishTime; });
    return list;
}

Outcome OrderBook::grab(std::int64_t orderId, std::int64_t courier, double now, double allocationDelay) {
    Order* order = find(orderId);
    if (!order) return {10008, "此订单不存在"};
    // A courier who already holds the order gets the same 30009 as a repeated grab; anyone else
    // learns grabbing is over.
    if (order->stage != OrderStage::Open)
        return order->courier == courier ? Outcome{30009, "已抢过该单"} : Outcome{30005, "抢单已结束"};
    if (std::find(order->grabbers.begin(), order->grabbers.end(), courier) != order->grabbers.end())
        return {30009, "已抢过该单"};
    // Only the first grab sets allocateAt, so later grabs neither delay nor hasten allocation.
    if (order->grabbers.empty()) {
        order->allocateAt = now + allocationDelay;
        // The rival's grab came first; it stays unseen until someone else grabs too.
        if (order->rival != 0 && order->rival != courier) order->grabbers.push_back(order->rival);
    }
    order->grabbers.push_back(courier);
    // The grab endpoint logs the grab only on this code.
    return {30007, "已抢单，分配中"};
}

Outcome OrderBook::arrive(std::int64_t orderId, double now, double addOnDelay) {
    Order* order = find(orderId);
    if (!order) return {10008, "此订单不存在"};
    switch (order->stage) {
    case OrderStage::Open: return {30019, "订单尚未分配"};
    case OrderStage::Arrived: return {30025, "订单已经到店"};
    case OrderStage::Delivered: return {30019, "订单已完成"};
    case OrderStage::Allocated: break;
    }
    // The order is refiled around the stage change; as Arrived it goes back into the under-way
    // set.
    index_.remove(*order);
    order->stage = OrderStage::Arrived;
    index_.add(*order);
    order->storeTime = std::floor(now);
    // Only planned here; tick puts the add-on to the courier once addOnAt has passed.
    if (order->addOn) order->addOnAt = now + addOnDelay;
    return {30021, "到店标记成功"};
}

Outcome OrderBook::answerAddOn(std::int64_t orderId, std::int64_t courier, bool accept) {
    Order* order = find(orderId);
    if (!order) return {10008, "此订单不存在"};
    if (!mine(*order, courier)) return {30019, "这不是您的订单"};
    if (!order->addOnPending) return {30019, "没有待处理的追单"};
    // On accept the add-on customer joins the order and its price is added to both prices: 8.5
    // with an add-on price of 3 becomes 11.5.
    if (accept) {
        order->customers.push_back(*order->addOn);
        order->serverPrice += order->addOnPrice;
        order->basicsPrice += order->addOnPrice;
    }
    // Cleared on either answer, so tick never offers the same add-on again.
    order->addOn.reset();
    order->addOnPending = false;
    return {30027, accept ? "已同意追单" : "已拒绝追单"};
}

Outcome OrderBook::finish(std::int64_t orderId, double now) {
    Order* order = find(orderId);
    if (!order) return {10008, "此订单不存在"};
    if (order->stage == OrderStage::Delivered) return {30019, "订单已完成"};
    // Only arrived orders can finish, and only once any add-on put to the courier has been
    // answered.
    if (order->stage != OrderStage::Arrived) return {30019, "订单尚未到店"};
    if (order->addOnPending) return {30019, "请先处理商家追单"};
    // Not filed again, since the index keeps no delivered orders.
    index_.remove(*order);
    order->stage = OrderStage::Delivered;
    order->finishTime = std::floor(now);
    // An add-on planned but not yet put to the courier is dropped along with its time.
    order->addOn.reset();
    order->addOnAt = 0;
    return {30013, "订单已完成"};
}

std::vector<OrderEvent> OrderBook::tick(double now) {
    std::vector<std::pair<double, OrderEvent>> due;
    for (auto& [id, order] : orders_) {
        // An order is allocated only once it has a grabber and its allocation time has come.
        if (order.stage == OrderStage::Open && !order.grabbers.empty() && order.allocateAt <= now) {
            due.push_back({order.allocateAt, {OrderEvent::Kind::Allocated, id, order.grabbers.front()}});
            index_.remove(order);
            order.stage = OrderStage::Allocated;
            order.courier = order.grabbers.front();
            index_.add(order);
        }
        // addOnAt above zero means an add-on is planned; zero means none.
        if (order.stage == OrderStage::Arrived && order.addOn && !order.addOnPending && order.addOnAt > 0 &&
            order.addOnAt <= now) {
            due.push_back({order.addOnAt, {OrderEvent::Kind::AddOn, id, order.courier}});
            order.addOnPending = true;
            order.addOnAt = 0;
        }
    }
    // Events are ordered by the time each fell due, not by when tick ran; stable_sort keeps equal
    // times in order-id order.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<OrderEvent> events;
    for (auto& [when, event] : due) events.push_back(event);
    return events;
}

Order& OrderBook::spawn(const SandboxData& data, const GeneratorSettings& generator, double now,
                        std::mt19937_64& random) {
    Order order;
    order.id = nextId_++;
    // Both lists must be non-empty, since their sizes are used as divisors.
    order.merchant = data.merchants[random() % data.merchants.size()];
    order.customers = {data.customers[random() % data.customers.size()]};
    // Prices in half yuan, as merchants set them.
    const double span = generator.priceMax - generator.priceMin;
    // The draw 0 to 1000 gives a fraction in thousandths, rounded to the nearest half: min 5, max
    // 15 and draw 437 give 10 × 0.437 = 4.37, doubled 8.74, rounded 9, halved 4.5, so 9.5.
    const double price = generator.priceMin + std::round(span * (random() % 1001) / 1000.0 * 2) / 2;
    order.serverPrice = price;
    order.basicsPrice = price;
    order.bondPrice = 2;
    order.remarks = nullptr;
    order.payTime = std::floor(now);
    // The stored copy is indexed and returned; the reference stays valid because map nodes do not
    // move.
    Order& added = orders_[order.id] = std::move(order);
    index_.add(added);
    return added;
}

Json OrderBook::listItem(const Order& order, std::int64_t viewer) const {
    int grabStatus = 0;
    // 3 when the viewer holds the order, 1 when they grabbed it but it is still open, otherwise 0.
    if (mine(order, viewer)) grabStatus = 3;
    else if (std::find(order.grabbers.begin(), order.grabbers.end(), viewer) != order.grabbers.end()) grabStatus = 1;
    // Put in place one by one: a braced list would build each field as a pair first.
    Json row = Json::object();
    auto& fields = row.get_ref<Json::object_t&>();
    fields.emplace("order_id", std::to_string(order.id));
    fields.emplace("shop_name", order.merchant.name);
    fields.emplace("order_total", static_cast<int>(order.customers.size()));
    fields.emplace("server_price", fixed(order.serverPrice, 2));
    fields.emplace("after_single", order.addOnPending ? 1 : 0);
    // Times go out as whole seconds.
    fields.emplace("store_time", static_cast<std::int64_t>(order.storeTime));
    fields.emplace("remarks", order.remarks);
    // The user_* fields carry the merchant's address, phone and place, not a customer's.
    fields.emplace("user_address", order.merchant.address);
    fields.emplace("user_phone", order.merchant.phone);
    fields.emplace("user_latitude", fixed(order.merchant.latitude, 6));
    fields.emplace("user_longitude", fixed(order.merchant.longitude, 6));
    fields.emplace("grab_status", grabStatus);
    fields.emplace("subsidies", order.subsidies);
    // front() needs at least one customer; restoreState rejects orders that have none.
    fields.emplace("distance", fixed(kilometres(order.merchant, order.customers.front()), 2));
    return row;
}

Json OrderBook::record(const Order& order, std::int64_t viewer) const {
    Json record = listItem(order, viewer);
    const bool grabbedByViewer =
        std::find(order.grabbers.begin(), order.grabbers.end(), viewer) != order.grabbers.end();
    // Any order past Open reads as grabbed, whoever holds it.
    record["is_grab"] = (order.stage != OrderStage::Open || grabbedByViewer) ? 1 : 0;
    // Unlike listItem, every non-open order shows 3 here, even one held by another courier.
    record["grab_status"] = order.stage != OrderStage::Open ? 3 : (grabbedByViewer ? 1 : 0);
    // "0" while the order is open, then the holding courier's id.
    record["server_id"] = std::to_string(order.stage == OrderStage::Open ? 0 : order.courier);
    Json goods = Json::array();
    for (const auto& c : order.customers) goods.push_back({{"phone", c.phone}, {"address", c.address}});
    record["goods"] = goods;
    const Customer& first = order.customers.front();
    record["address"] = first.address;
    record["address_lat"] = fixed(first.latitude, 6);
    record["address_ing"] = fixed(first.longitude, 6);
    record["basics_price"] = fixed(order.basicsPrice, 2);
    record["bond_price"] = fixed(order.bondPrice, 2);
    record["pay_time"] = static_cast<std::int64_t>(order.payTime);
    record["finish_time"] = static_cast<std::int64_t>(order.finishTime);
    // While an add-on waits for an answer, distance and basics_price are overwritten with the
    // add-on's figures.
    if (order.addOnPending && order.addOn) {
        // While the merchant waits for an answer, the figures describe the order being added.
        record["distance"] = fixed(kilometres(order.merchant, *order.addOn), 2);
        record["basics_price"] = fixed(order.addOnPrice, 2);
    }
    return record;
}

}  // namespace sandbox
