#pragma once
#include <memory>
#include <string>
#include <vector>

#include "orders/InServiceViewController.h"
#include "platform/foundation/Value.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeRouteSearch.h"

namespace testing_support {

// The approved courier "7" standing at (30.67, 104.06) with the in-service screen opened from the
// hall for an order, and the world around it scripted: the order loads, the requests the screen
// sends, position fixes (none come by themselves: the test delivers them) and walking routes.
class InServiceWorld {
public:
    static constexpr const char* kViewOrder = "/Home/ServerOrder/viewOrder";
    static constexpr const char* kGrab = "/Home/Ordergrab/service_grab";
    static constexpr const char* kArrive = "/Home/OrderExtend/to_store";
    static constexpr const char* kFinish = "Home/Order/order_finish";
    static constexpr const char* kAddOn = "/Order/single_do";
    static constexpr const char* kLocation = testing_support::AppHarness::kLocation;
    static constexpr const char* kCourierId = "7";
    static constexpr platform::Coordinate kCourier = testing_support::AppHarness::kCourierPosition;
    // The shop 700 m north of the courier, the customer 1.5 km north of the shop.
    static const platform::Coordinate kShop;
    static const platform::Coordinate kCustomer;

    explicit InServiceWorld(testing_support::AppHarness::Options options = {.approvedHall = true});

    testing_support::AppHarness app;
    testing_support::UIDriver& ui;
    std::shared_ptr<testing_support::FakeRouteSearch> routes;
    bool answersRoutes = true;

    // Opens the screen for `orderId` as a tap on a hall row does; its first load waits.
    std::shared_ptr<InServiceViewController> open(const std::string& orderId = "41");
    std::shared_ptr<InServiceViewController> screen() const { return screen_; }
    // Lets go of the screen, so that only the app holds it.
    void forget() { screen_.reset(); }

    // Answers the oldest waiting load with `order` as its "data" (or with `reply` as it stands);
    // then, unless the test answers routes itself, every route the load asked for (three straight
    // steps), and lets the overlays that took touches fade.
    void load(const platform::Json& order);
    void loadReply(const platform::Json& reply);
    void failLoad();
    std::size_t answer(const std::string& path, const platform::Json& reply) { return app.answer(path, reply); }
    void fail(const std::string& path);
    bool pending(const std::string& path) const { return app.http->findPending(path).has_value(); }
    std::size_t sent(const std::string& path) const { return app.requestsTo(path).size(); }

    // An order record: the order "41" of shop "川味小馆" with one delivery, in the state given.
    enum class State { NotGrabbed, Waiting, OthersOrder, ToShop, Delivering };
    static platform::Json order(State state, const std::string& id = "41");

    // What the courier sees of the screen's controls: the tags of the action controls shown.
    std::vector<int> shownActions() const;
    bool shows(int tag) const;
    // The right bar item's title, or "" without one.
    std::string rightItem() const;

    // Toasts (with an icon) and busy overlays showing anywhere on screen, bottom first.
    std::vector<std::string> toasts() const;
    std::vector<std::string> busy() const;
    // Lets toasts and overlays go.
    void waitOutToasts() { app.advance(2.5); }
    // A fix at `at` for every running map-SDK location service, then what it set off.
    void deliverFix(platform::Coordinate at);
    // Every route search not answered yet gets a straight route of `steps` steps.
    void answerRoutes(int steps = 3);

private:
    std::shared_ptr<InServiceViewController> screen_;
};

}  // namespace testing_support
