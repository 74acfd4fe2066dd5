/*
 * Builds the scripted world for the in-service screen tests. The constructor installs the fake
 * route search on the app's process and turns off automatic position fixes. open() goes from the
 * hall to the screen and keeps it in screen_. The load, fail, route and fix helpers answer what
 * the screen asked for and then let the app run. The readers (shows, shownActions, rightItem,
 * toasts, busy) look at screen_, so open() must come before them and forget() ends their use.
 */
#include "tests/support/InServiceWorld.h"

#include <stdexcept>

#include "orders/StartViewController.h"
#include "platform/foundation/Text.h"
#include "platform/geo/GeoMath.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

namespace testing_support {

using platform::Json;

// kCourier is constexpr, so kShop needs no other static ready first; kCustomer is defined after
// kShop in this file, and statics in one file are initialised in definition order, so kShop is set
// when kCustomer is computed.
const platform::Coordinate InServiceWorld::kShop = platform::GeoMath::destination(kCourier, 0, 700);
const platform::Coordinate InServiceWorld::kCustomer = platform::GeoMath::destination(kShop, 0, 1500);

InServiceWorld::InServiceWorld(testing_support::AppHarness::Options options)
    : app(std::move(options)), ui(app.ui) {
    routes = testing_support::FakeRouteSearch::install(app.process.process());
    // With no automatic fix, positions reach the screen only through deliverFix, so a test decides
    // when and where each fix lands.
    app.location->setAutoFix(std::nullopt);
}

// Throws logic_error when there is no centre navigation controller, or when the top controller
// after the transition is not an InServiceViewController.
std::shared_ptr<InServiceViewController> InServiceWorld::open(const std::string& orderId) {
    auto nav = app.centerNav();
    if (!nav) throw std::logic_error("no hall to open the screen from");
    auto hall = std::dynamic_pointer_cast<StartViewController>(nav->viewControllers().front());
    hall->startOrderId = orderId;
    hall->performSegueWithIdentifier("goInserver", hall);
    // The push only finishes after the transition time passes, so topViewController is read after
    // advancing by it.
    app.advance(platform::kNavigationTransitionDuration);
    screen_ = std::dynamic_pointer_cast<InServiceViewController>(nav->topViewController());
    if (!screen_) throw std::logic_error("the in-service screen did not open");
    return screen_;
}

// Wraps the record as a successful reply: load(order(State::ToShop)) sends
// {"code":10000,"msg":"","data":{...}} through the same path as loadReply.
void InServiceWorld::load(const Json& order) { loadReply({{"code", 10000}, {"msg", ""}, {"data", order}}); }

void InServiceWorld::loadReply(const Json& reply) {
    // The load is answered first so that the route searches the screen makes while handling it
    // already exist when answerRoutes looks for them.
    answer(kViewOrder, reply);
    if (answersRoutes) answerRoutes();
    app.advance(platform::ProgressHUD::kFadeDuration);
}

// Walks searches by index because answer() takes an index; searches already answered are skipped,
// so calling this twice never answers one twice.
void InServiceWorld::answerRoutes(int steps) {
    const auto& searches = routes->searches();
    for (std::size_t i = 0; i < searches.size(); ++i) {
        if (searches[i].answered) continue;
        routes->answer(i, testing_support::FakeRouteSearch::route(searches[i].from, searches[i].to, steps));
    }
    app.settle();
}

void InServiceWorld::failLoad() { fail(kViewOrder); }

// Throws logic_error when nothing is pending on `path`, so a test that expected a request finds
// out at once.
void InServiceWorld::fail(const std::string& path) {
    auto id = app.http->findPending(path);
    if (!id) throw std::logic_error("no pending request to " + path);
    app.http->fail(*id);
    app.settle();
}

// Coordinates go in as "%f" text (six decimals); the user_* pair carries kShop and the address_*
// pair carries kCustomer.
Json InServiceWorld::order(State state, const std::string& id) {
    Json record = {{"order_id", id},
                   {"shop_name", "川味小馆"},
                   {"user_address", "成都市青羊区人民中路一段18号"},
                   {"user_phone", "13908001001"},
                   {"user_latitude", platform::format("%f", kShop.latitude)},
                   {"user_longitude", platform::format("%f", kShop.longitude)},
                   {"address", "成都市青羊区东城根上街88号"},
                   {"address_lat", platform::format("%f", kCustomer.latitude)},
                   {"address_ing", platform::format("%f", kCustomer.longitude)},
                   {"goods", Json::array({{{"phone", "13551000001"}}})},
                   {"distance", "1.50"},
                   {"basics_price", "6.00"},
                   {"server_price", "8.5"},
                   {"order_total", 1},
                   {"subsidies", Json::array({{{"title", "雨天补贴"}, {"price", "2"}}})},
                   {"remarks", ""},
                   {"after_single", 0},
                   {"store_time", 0},
                   {"is_grab", 0},
                   {"grab_status", 0},
                   {"server_id", "0"}};
    // NotGrabbed keeps is_grab 0; Waiting is grabbed with grab_status 1; OthersOrder, ToShop and
    // Delivering use grab_status 3, with server "8" (not kCourierId) for OthersOrder and
    // kCourierId for the other two; Delivering also has a nonzero store_time.
    switch (state) {
        case State::NotGrabbed: break;
        case State::Waiting: record["is_grab"] = 1, record["grab_status"] = 1; break;
        case State::OthersOrder: record["is_grab"] = 1, record["grab_status"] = 3, record["server_id"] = "8"; break;
        case State::ToShop: record["is_grab"] = 1, record["grab_status"] = 3, record["server_id"] = kCourierId; break;
        case State::Delivering:
            record["is_grab"] = 1, record["grab_status"] = 3, record["server_id"] = kCourierId;
            record["store_time"] = 1462000000;
            break;
    }
    return record;
}

// Dereferences screen_, so it needs a prior open() and no forget(); false when no view has the tag
// or it is hidden.
bool InServiceWorld::shows(int tag) const {
    auto view = screen_->view()->viewWithTag(tag);
    return view && !view->isHidden();
}

std::vector<int> InServiceWorld::shownActions() const {
    std::vector<int> tags;
    // The result follows this list's order, not the layout, so a test can compare it with a fixed
    // vector.
    for (int tag : {InServiceViewController::kGrabButtonTag, InServiceViewController::kWaitingViewTag,
                    InServiceViewController::kDeliverButtonTag, InServiceViewController::kArriveButtonTag,
                    InServiceViewController::kContactsViewTag})
        if (shows(tag)) tags.push_back(tag);
    return tags;
}

// Requires screen_ like shows(); an item that exists but has an empty title also gives "".
std::string InServiceWorld::rightItem() const {
    auto item = screen_->navigationItem().rightBarButtonItem();
    return item ? item->title() : "";
}

namespace {

// A HUD in CustomView mode counts as a toast and any other mode as busy; `toasts` picks which side
// is collected.
std::vector<std::string> overlays(const testing_support::UIDriver& ui, bool toasts) {
    std::vector<std::string> texts;
    for (const auto& hud : ui.visibleHUDs())
        if ((hud->mode() == platform::ProgressHUD::Mode::CustomView) == toasts) texts.push_back(hud->labelText());
    return texts;
}

}  // namespace

std::vector<std::string> InServiceWorld::toasts() const { return overlays(ui, true); }

std::vector<std::string> InServiceWorld::busy() const { return overlays(ui, false); }

void InServiceWorld::deliverFix(platform::Coordinate at) {
    app.location->deliverFix(at);
    app.settle();
}

}  // namespace testing_support
