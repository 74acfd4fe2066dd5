#pragma once
#include <string>

#include "host/sandbox/lib/ApiRouter.h"
#include "host/sandbox/lib/SandboxWorld.h"

namespace sandbox {

// The courier named by a request's id field; refused with 20002 when there is none.
inline Courier& courierOf(ApiRequest& request, const std::string& field = "user_id") {
    Courier* courier = request.world.couriers().find(request.form.integer(field));
    if (!courier) throw Refusal{20002, "账号不存在"};
    return *courier;
}

// The order named by the request's "order_id"; refused with 10008 when there is none.
inline Order& orderOf(ApiRequest& request) {
    Order* order = request.world.orders().find(request.form.integer("order_id"));
    if (!order) throw Refusal{10008, "此订单不存在"};
    return *order;
}

inline Json outcomeReply(const Outcome& outcome) { return ApiReply::make(outcome.code, outcome.msg); }

}  // namespace sandbox
