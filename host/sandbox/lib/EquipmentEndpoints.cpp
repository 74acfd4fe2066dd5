// The points shop: the items a courier's points buy, and the exchange, which takes the points from
// the courier's record and one item from the stock.
#include <algorithm>
#include <string>

#include "host/sandbox/lib/EndpointSupport.h"

namespace sandbox {
namespace {

// These are the reply codes for an exchange that succeeded and for every refusal.
constexpr int kExchanged = 10010;
constexpr int kRefused = 10011;

// Reads `integral` whether it is stored as a number or as text. `stoll` reads leading digits, so
// "12abc" gives 12. Text it cannot read, a value out of range, or a missing field gives 0.
std::int64_t points(const Courier& courier) {
    const Json& integral = courier.profile.contains("integral") ? courier.profile.at("integral") : Json();
    if (integral.is_number_integer()) return integral.get<std::int64_t>();
    if (integral.is_string()) {
        try {
            return std::stoll(integral.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return 0;
}

Json equipmentList(ApiRequest& request) {
    // Called only for its refusal when the courier does not exist.
    courierOf(request);
    Json rows = Json::array();
    for (const auto& item : request.world.equipment())
        rows.push_back({{"id", std::to_string(item.id)},
                        {"title", item.title},
                        {"pic", SandboxWorld::absolute(request.pictureBase, item.pic)},
                        {"required_score", std::to_string(item.requiredScore)},
                        {"level_name", item.levelName},
                        {"nums", item.nums},
                        {"status", item.status}});
    return ApiReply::page(rows, request.form.count("page", 0), static_cast<std::int64_t>(rows.size()) + 1);
}

// The checks run in order: the item exists, it is open for exchange, it is in stock, and the
// courier has enough points. A refusal changes neither the points nor the stock.
Json exchange(ApiRequest& request) {
    Courier& courier = courierOf(request);
    const std::int64_t id = request.form.integer("id");
    auto& shelf = request.world.equipment();
    auto item = std::find_if(shelf.begin(), shelf.end(), [id](const EquipmentItem& e) { return e.id == id; });
    if (item == shelf.end()) throw Refusal{kRefused, "此装备不存在"};
    if (item->status == 0) throw Refusal{kRefused, "该装备暂不能兑换"};
    if (item->nums < 1) throw Refusal{kRefused, "该装备已兑完"};
    // With 120 points and an item costing 100, `left` is 20, which is stored as the text "20"
    // whatever type `integral` had before.
    const std::int64_t left = points(courier) - item->requiredScore;
    if (left < 0) throw Refusal{kRefused, "积分不足，兑换失败"};
    courier.profile["integral"] = std::to_string(left);
    --item->nums;
    request.world.log("courier " + std::to_string(courier.id) + " exchanged " + std::to_string(item->requiredScore) +
                      " points for " + item->title);
    return ApiReply::make(kExchanged, "兑换成功，装备将随下次派单送达");
}

}  // namespace

// Each route lists the fields its handler needs.
void addEquipmentEndpoints(ApiRouter& router) {
    router.add(ApiRouter::mainPath("/Home/Equipment/index"), {"user_id", "page"}, equipmentList);
    router.add(ApiRouter::mainPath("/Home/Equipment/exchange"), {"user_id", "id"}, exchange);
}

}  // namespace sandbox
