/*
 * Scripts the world around the order hall for tests by wrapping an AppHarness, pinning the
 * location fake to the courier's spot and answering or failing the app's pending HTTP requests by
 * path. The constructor settles the app, so the launch work has run before any test step. approve,
 * uploadPosition and the list answer must come in that order, because each answer lets the app
 * send the request the next step answers; openHallWith chains all three. listReply and order build
 * reply JSON, and shopAt places each shop so that the distance the app measures comes out at the
 * metres asked for.
 */
#include "tests/orders/HallWorld.h"

#include <stdexcept>

#include "orders/OrderHallCell.h"
#include "platform/foundation/Text.h"
#include "platform/geo/GeoMath.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/NavigationController.h"

namespace orders_test {

using platform::Json;

HallWorld::Options HallWorld::defaultOptions() {
    Options options;
    // The session's user id "7" is the value the tests later expect in each request's "user_id"
    // field.
    options.session = testing_support::AppHarness::Session{"7", "sign-7", {{"user_id", "7"}}};
    return options;
}

// ui binds to a member of app, so app must be built first; the header declares app before ui,
// which keeps that order.
HallWorld::HallWorld(Options options) : app(std::move(options)), ui(app.ui) {
    // The fix and the address are set to arrive by themselves before settle(), so the location
    // requests made during launch are answered within it.
    app.location->setAutoFix(kCourier);
    app.location->setAutoGeocode(testing_support::FakeLocation::address("四川省成都市武侯区人民南路4段1号"));
    app.settle();
}

Json HallWorld::approvedReply() { return testing_support::AppHarness::approvedReply({"7", "sign-7"}); }

std::shared_ptr<StartViewController> HallWorld::hall() const {
    auto nav = app.centerNav();
    // The hall is the root of the centre navigation stack. The result is null when there is no
    // centre navigation controller, or when its front controller is not a StartViewController.
    return nav ? std::dynamic_pointer_cast<StartViewController>(nav->viewControllers().front()) : nullptr;
}

std::size_t HallWorld::answer(const std::string& path, const Json& reply) { return app.answer(path, reply); }

void HallWorld::fail(const std::string& path) {
    auto id = app.http->findPending(path);
    // Throwing makes a step that expected a request fail at once instead of passing without
    // effect.
    if (!id) throw std::logic_error("no pending request to " + path);
    app.http->fail(*id);
    // settle() lets the app handle the failure before the test inspects it.
    app.settle();
}

bool HallWorld::pending(const std::string& path) const { return app.http->findPending(path).has_value(); }

void HallWorld::waitOutToasts() { app.advance(2.5); }

void HallWorld::approve() {
    // Once the session check is answered, the app asks for a position fix, which runs as far as
    // its upload; approve() leaves that upload waiting.
    answer(kCheckUser, approvedReply());
    // The busy overlay fades out, taking touches until it has gone.
    app.advance(platform::ProgressHUD::kFadeDuration);
}

void HallWorld::uploadPosition(int code) { answer(kLocation, {{"code", code}, {"msg", "ok"}}); }

void HallWorld::openHallWith(const Json& items) {
    approve();
    uploadPosition();
    answer(kHallList, listReply(items));
}

Json HallWorld::listReply(const Json& items, int code) {
    return {{"code", code}, {"msg", "ok"}, {"data", {{"lists", items}}}};
}

// When metresNorth is zero or less, the loop is skipped and the courier's own spot is returned.
platform::Coordinate HallWorld::shopAt(double metresNorth) {
    // The app reads coordinates in single precision and measures on the ellipsoid; the shop is
    // placed so that it lands half a metre past the whole metres asked for.
    auto single = [](platform::Coordinate c) {
        return platform::Coordinate{static_cast<float>(c.latitude), static_cast<float>(c.longitude)};
    };
    // For example, 800 aims at 800.5 m, so the app's reading of the distance in whole metres shows
    // 800 even with small float error on either side.
    const double target = metresNorth + 0.5;
    double guess = target;
    platform::Coordinate at = kCourier;
    // Each round places the shop guess metres due north. It rounds the point to the six decimals
    // that order() sends and measures it the way the app does. It then scales guess by
    // target/measured, so if 800.5 measures as 800.3, the next guess is 800.5 × 800.5 / 800.3 ≈
    // 800.7. Four rounds are enough for the scale factor to settle.
    for (int i = 0; i < 4 && metresNorth > 0; ++i) {
        at = platform::GeoMath::destination(kCourier, 0, guess);
        // The point is rounded through the same "%f" text that order() writes, so the distance
        // measured here is the distance of the coordinates the app will actually read.
        const auto rounded = platform::Coordinate{std::stod(platform::format("%f", at.latitude)),
                                                  std::stod(platform::format("%f", at.longitude))};
        guess *= target / platform::GeoMath::metersBetween(single(kCourier), single(rounded));
    }
    return at;
}

Json HallWorld::order(const std::string& id, double metresNorth, int grabStatus) {
    const auto at = shopAt(metresNorth);
    // Coordinates go out as "%f" strings, the same six-decimal text that shopAt() measured.
    return {{"order_id", id},
            {"shop_name", "店" + id},
            {"order_total", 2},
            {"server_price", "6.5"},
            {"after_single", 0},
            {"store_time", 0},
            {"remarks", nullptr},
            {"user_address", "地址" + id},
            {"user_phone", "13800000000"},
            {"user_latitude", platform::format("%f", at.latitude)},
            {"user_longitude", platform::format("%f", at.longitude)},
            {"grab_status", grabStatus}};
}

std::shared_ptr<OrderHallCell> HallWorld::row(long index) {
    // ui.cell scrolls the row into view before returning it. The cast yields null if the row's
    // cell is not an OrderHallCell.
    return std::dynamic_pointer_cast<OrderHallCell>(ui.cell(table(), platform::IndexPath::forRow(index, 0)));
}

}  // namespace orders_test
