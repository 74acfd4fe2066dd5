/*
 * Builds an app harness for the finished-order screens and opens those screens the way the app
 * opens them. The history scene is loaded from the shared storyboard manager onto the centre
 * navigation controller. The detail scene is pushed onto whatever navigation controller is
 * visible, and presentDayList can supply one of its own. The answer helpers reply to a path with a
 * code-10000 envelope, then advance the clock by the progress overlay's fade so the screen is idle
 * afterwards. The static builders give sample server records that all share the same fixed times,
 * subsidy and customer.
 */
#include "tests/orders/FinishedOrdersWorld.h"

#include "platform/kit/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "util/SBManager.h"

namespace orders_test {

using platform::Json;

// Starts from the harness defaults and only turns on the approved hall; callers that need another
// setup pass their own Options.
FinishedOrdersWorld::Options FinishedOrdersWorld::defaultOptions() {
    Options options;
    options.approvedHall = true;
    return options;
}

// ui is a reference into app; app is declared first, so it is built before the reference binds to
// its member.
FinishedOrdersWorld::FinishedOrdersWorld(Options options) : app(std::move(options)), ui(app.ui) {}

std::shared_ptr<MyOrderViewController> FinishedOrdersWorld::openHistory() {
    SBManager::sharedSBManager()->storyboardWithName("Storyboard", MyOrderViewController::kSceneIdentifier, true,
                                                     app.centerNav());
    // Waits out the modal transition so the lookup below sees the history rather than the screen
    // it covers.
    app.advance(platform::kModalTransitionDuration);
    return ui.visibleScreenAs<MyOrderViewController>();
}

std::shared_ptr<platform::ViewController> FinishedOrdersWorld::presentDayList() {
    auto list = std::make_shared<platform::ViewController>();
    // A navigation controller of its own lets later pushScene and pushDetail calls push onto it;
    // it is presented without animation and settled instead of timed.
    app.centerNav()->presentViewController(platform::NavigationController::withRoot(list), false);
    app.settle();
    return list;
}

std::shared_ptr<platform::ViewController> FinishedOrdersWorld::pushScene(
    const std::string& identifier, const std::vector<std::pair<std::string, Json>>& keys) {
    auto screen = SBManager::sharedSBManager()->getVCWithVCIdentifier(identifier, "Storyboard");
    // Keys are set before the push, so the screen already holds them when it first appears.
    for (const auto& [key, value] : keys) screen->setValueForKey(value, key);
    ui.visibleScreen()->navigationController()->pushViewController(screen, true);
    // Advancing by the push duration leaves the pushed screen on top when this returns.
    app.advance(platform::kNavigationTransitionDuration);
    return screen;
}

std::shared_ptr<OrderDetailViewController> FinishedOrdersWorld::pushDetail(const Json& orderID, const Json& ifBackToHall) {
    std::vector<std::pair<std::string, Json>> keys{{"orderID", orderID}};
    // A null flag is left out entirely, so by default the screen keeps its own value for that key.
    if (!ifBackToHall.is_null()) keys.emplace_back("ifBackToHall", ifBackToHall);
    return pushScene<OrderDetailViewController>(keys);
}

void FinishedOrdersWorld::answerHistory(const Json& records) {
    // The history reply nests the records under data.lists, while the order reply below puts the
    // record straight under data.
    app.answer(kHistory, {{"code", 10000}, {"msg", "ok"}, {"data", {{"lists", records}}}});
    app.advance(platform::ProgressHUD::kFadeDuration);
}

void FinishedOrdersWorld::answerOrder(const Json& record) {
    app.answer(kViewOrder, {{"code", 10000}, {"msg", "ok"}, {"data", record}});
    app.advance(platform::ProgressHUD::kFadeDuration);
}

std::vector<std::string> FinishedOrdersWorld::pagesAsked() const {
    std::vector<std::string> pages;
    // A request without a page field is recorded as "(none)", so the list keeps one entry per
    // history request.
    for (const auto& request : app.requestsTo(kHistory)) pages.push_back(request.field("page").value_or("(none)"));
    return pages;
}

Json FinishedOrdersWorld::order(const std::string& id) {
    return {{"order_id", id},
            {"pay_time", kPaid},
            {"finish_time", kFinished},
            {"shop_name", "川味小馆"},
            {"user_address", "成都市青羊区人民中路一段18号"},
            {"user_phone", "13908001001"},
            {"basics_price", "8.00"},
            {"server_price", "10.00"},
            {"subsidies", Json::array({{{"title", "高峰补贴"}, {"price", "2.00"}}})},
            {"remarks", "少放辣，到楼下打电话"},
            {"goods", Json::array({{{"phone", "13551000001"}, {"address", "成都市青羊区长顺上街126号"}}})},
            {"address", "成都市青羊区长顺上街126号"}};
}

// Records follow the ids in the given order; no ids gives an empty array.
Json FinishedOrdersWorld::listOf(std::initializer_list<std::string> ids) {
    Json list = Json::array();
    for (const auto& id : ids) list.push_back(order(id));
    return list;
}

}  // namespace orders_test
