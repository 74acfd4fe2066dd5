/*
 * Registers the courier order endpoints and turns each request into a call on the world's
 * OrderBook. Handlers read form fields, usually resolve the calling courier, call the matching
 * OrderBook method and wrap its Outcome with outcomeReply. The two hall lists share one builder
 * that asks OrderBook for only as many orders as the asked page needs. Grabs and deliveries are
 * also written to the world's log when they succeed.
 */
#include "host/sandbox/lib/EndpointSupport.h"

namespace sandbox {
namespace {

std::int64_t perPage(ApiRequest& request) {
    return static_cast<std::int64_t>(request.world.data().settings.pageSize);
}

// Only the rows of the asked page are built; the orders before it are found, not written out.
Json orderList(ApiRequest& request, bool near) {
    Courier& courier = courierOf(request);
    const auto page = request.form.count("page", 0);
    const double latitude = request.form.number("latitude");
    const double longitude = request.form.number("longitude");
    OrderBook& orders = request.world.orders();
    const std::int64_t size = perPage(request);
    const auto everyOrder = static_cast<std::int64_t>(orders.size());
    // Reachability counts every order, not just open ones: with 25 orders and 10 per page, pages 0
    // to 2 are reachable and page 3 gets limit 0, so an empty list.
    const bool reachable = page >= 0 && page <= everyOrder / size;
    // Page 2 with 10 per page asks around for 30 orders and keeps rows 20 to 29.
    const auto limit = reachable ? static_cast<std::size_t>((page + 1) * size) : 0;
    const auto found =
        orders.around(courier.id, latitude, longitude, request.world.data().settings.hallRadius, near, limit);
    Json rows = Json::array();
    // When fewer orders are found than the page start, the loop adds nothing and the page is
    // empty.
    for (std::size_t i = reachable ? static_cast<std::size_t>(page * size) : 0; i < found.size(); ++i)
        rows.push_back(orders.listItem(*found[i], courier.id));
    return ApiReply::pageOf(std::move(rows), page);
}

Json viewOrder(ApiRequest& request) {
    Courier& courier = courierOf(request);
    const Order& order = orderOf(request);
    return ApiReply::make(10000, "", request.world.orders().record(order, courier.id));
}

Json grab(ApiRequest& request) {
    Courier& courier = courierOf(request);
    // A courier whose authentication is not 1 is refused before the order is looked at.
    if (courier.authentication != 1) throw Refusal{20025, "请联系客服，是否通过审核"};
    SandboxWorld& world = request.world;
    const auto id = request.form.integer("order_id");
    const Outcome outcome = world.orders().grab(id, courier.id, world.now(), world.data().settings.allocationDelay);
    // Logged only on the success code from OrderBook::grab.
    if (outcome.code == 30007)
        world.log("courier " + std::to_string(courier.id) + " grabbed order " + std::to_string(id));
    return outcomeReply(outcome);
}

Json answerAddOn(ApiRequest& request) {
    Courier& courier = courierOf(request);
    const std::string status = request.form.text("status");
    // The answer must be the text "0" or "1"; "1" accepts the add-on.
    if (status != "0" && status != "1") throw FieldError("status", false);
    return outcomeReply(
        request.world.orders().answerAddOn(request.form.integer("order_id"), courier.id, status == "1"));
}

// The distance of a grab and the positions of arrival and delivery go into the platform's records
// only; the sandbox keeps no records of them and takes them as they come.
Json arrive(ApiRequest& request) {
    SandboxWorld& world = request.world;
    return outcomeReply(
        world.orders().arrive(request.form.integer("order_id"), world.now(), world.data().settings.addOnDelay));
}

Json finish(ApiRequest& request) {
    // Only the text "2" is taken as a delivery.
    if (request.form.text("status") != "2") throw FieldError("status", false);
    const auto id = request.form.integer("order_id");
    const Outcome outcome = request.world.orders().finish(id, request.world.now());
    // Logged only when finish reports the order delivered.
    if (outcome.code == 30013) request.world.log("order " + std::to_string(id) + " delivered");
    return outcomeReply(outcome);
}

Json history(ApiRequest& request) {
    Courier& courier = courierOf(request);
    Json rows = Json::array();
    // Unlike the hall lists, a record is built for every delivered order and ApiReply::page then
    // picks the asked page.
    for (const Order* order : request.world.orders().deliveredBy(courier.id))
        rows.push_back(request.world.orders().record(*order, courier.id));
    return ApiReply::page(rows, request.form.count("page", 0), perPage(request));
}

}  // namespace

void addOrderEndpoints(ApiRouter& router) {
    // The two hall lists take the same fields and differ only in path and in near or far.
    const std::vector<std::string> list = {"page", "version", "user_id", "latitude", "longitude"};
    router.addReader(ApiRouter::orderPath("/Home/ServerOrder/listOrderLobbyMaxThree"), list,
                     [](ApiRequest& r) { return orderList(r, true); });
    router.addReader(ApiRouter::mainPath("Home/ServerOrder/listOrderLobbyMinThree"), list,
                     [](ApiRequest& r) { return orderList(r, false); });
    router.addReader(ApiRouter::orderPath("/Home/ServerOrder/viewOrder"), {"order_id", "user_id"}, viewOrder);
    router.add(ApiRouter::mainPath("/Home/Ordergrab/service_grab"), {"user_id", "order_id", "distance"}, grab);
    router.add(ApiRouter::orderPath("/Order/single_do"), {"user_id", "order_id", "status"}, answerAddOn);
    router.add(ApiRouter::mainPath("/Home/OrderExtend/to_store"), {"store_lat", "store_lng", "order_id"}, arrive);
    router.add(ApiRouter::mainPath("Home/Order/order_finish"), {"status", "order_id", "finish_lat", "finish_lng"},
               finish);
    router.addReader(ApiRouter::mainPath("/UserCenter/Index/listServerOrder"), {"user_id", "page"}, history);
}

}  // namespace sandbox
