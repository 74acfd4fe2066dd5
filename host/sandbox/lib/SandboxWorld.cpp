/*
 * Holds the platform's state for the sandbox server (the couriers, orders and equipment built from
 * SandboxData) and moves it along the clock. tick() gathers order events and courier approvals and
 * turns each into a push message. While the data's generator interval is above zero, it also
 * spawns an order at each interval. Callers hold the world's lock. Secrets come from the seeded
 * generator when seededSecrets is set, so runs repeat, and from OpenSSL otherwise.
 */
#include "host/sandbox/lib/SandboxWorld.h"

#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>

namespace sandbox {

SandboxWorld::SandboxWorld(SandboxData data, std::shared_ptr<platform::Clock> clock, std::uint64_t seed,
                           std::shared_ptr<PushHub> push, Logger logger, bool seededSecrets)
    : data_(std::move(data)),
      clock_(std::move(clock)),
      start_(clock_->now()),
      push_(std::move(push)),
      logger_(std::move(logger)),
      random_(seed),
      seededSecrets_(seededSecrets),
      couriers_(data_.couriers),
      orders_(data_, start_),
      equipment_(data_.equipment) {
    // With an interval of 0 nextSpawn_ is left as it is, and tick's interval check keeps the
    // generator off.
    if (data_.generator.interval > 0) nextSpawn_ = start_ + data_.generator.interval;
}

std::uint64_t SandboxWorld::secret() {
    if (seededSecrets_) return random_();
    std::uint64_t value = 0;
    // RAND_bytes returns 1 on success; any other result throws rather than hand out a zero secret.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
        throw std::runtime_error("no random bytes for a secret");
    return value;
}

void SandboxWorld::log(const std::string& line) const {
    if (logger_) logger_(line);
}

bool SandboxWorld::tick() {
    const double t = now();
    const auto events = orders_.tick(t);
    bool happened = !events.empty();
    for (const OrderEvent& event : events) {
        Order* order = orders_.find(event.orderId);
        const std::string id = std::to_string(event.orderId);
        // Any event other than an allocation is handled as the merchant adding an order.
        if (event.kind == OrderEvent::Kind::Allocated) {
            log("order " + id + " allocated to courier " + std::to_string(event.courier));
            pushToCourier(event.courier, {"choose", "派单成功", "订单" + id + "已分配给您，请尽快到店取货", id});
        } else {
            log("order " + id + ": the merchant adds an order");
            pushToCourier(event.courier,
                          {"single", "商家追单", order->merchant.name + "向订单" + id + "追加了1单，请确认是否同意", id});
        }
    }
    for (std::int64_t courier : couriers_.approveDue(t)) {
        log("courier " + std::to_string(courier) + " approved");
        pushToCourier(courier, {"server_apply", "审核通过", "恭喜您通过服务者认证，重新登录后即可开始接单", ""});
    }
    // A generator that fell behind (a long pause, a jump of the clock) skips what it missed.
    if (data_.generator.interval > 0 && nextSpawn_ > 0 && nextSpawn_ <= t) {
        // At maxOpen open orders none is spawned, but the timer still moves on and the tick counts
        // as a change.
        if (orders_.openCount() < data_.generator.maxOpen) spawnOrder();
        nextSpawn_ = t + data_.generator.interval;
        happened = true;
    }
    return happened;
}

Order& SandboxWorld::spawnOrder() {
    Order& order = orders_.spawn(data_, data_.generator, now(), random_);
    const std::string id = std::to_string(order.id);
    log("new order " + id + " from " + order.merchant.name);
    push_->broadcast({"publish", "新订单", order.merchant.name + "发布了新订单，快去抢单吧", id});
    return order;
}

std::size_t SandboxWorld::pushToCourier(std::int64_t courier, const PushMessage& message) {
    Courier* c = couriers_.find(courier);
    // Sent to the courier's own push client when the hub knows its token; otherwise it is
    // broadcast to every client.
    if (c && !c->pushToken.empty() && push_->knows(c->pushToken)) return push_->send(message, {c->pushToken});
    return push_->broadcast(message);
}

std::string SandboxWorld::absolute(const std::string& pictureBase, const std::string& value) {
    if (value.empty() || value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0) return value;
    return pictureBase + "/" + value;
}

Json SandboxWorld::userRecord(const Courier& courier, const std::string& pictureBase) {
    Json record = courier.profile;
    record["user_id"] = std::to_string(courier.id);
    record["users_id"] = std::to_string(courier.id);
    record["user_phone"] = courier.account;
    record["user_name"] = courier.name;
    record["is_authentication"] = courier.authentication;
    double income = 0;
    const auto delivered = orders_.deliveredBy(courier.id);
    for (const Order* order : delivered) income += order->serverPrice;
    char text[32];
    // The income is summed over delivered orders and written with two decimals: 12.5 and 3 give
    // "15.50".
    std::snprintf(text, sizeof text, "%.2f", income);
    record["user_order_total"] = std::to_string(delivered.size());
    record["user_order_price"] = text;
    if (record.contains("user_header") && record["user_header"].is_string())
        record["user_header"] = absolute(pictureBase, record["user_header"].get<std::string>());
    return record;
}

}  // namespace sandbox
