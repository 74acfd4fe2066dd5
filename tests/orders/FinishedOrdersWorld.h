#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orders/MyOrderViewController.h"
#include "orders/OrderDetailViewController.h"
#include "platform/foundation/Value.h"
#include "tests/support/AppHarness.h"

namespace orders_test {

// An approved courier's hall with the screens of finished orders opened over it the way their
// openers open them: the history presented in a navigation controller of its own (as the side
// menu does), the detail page pushed from a storyboard scene (as the vault's day list does).
class FinishedOrdersWorld {
public:
    using Options = testing_support::AppHarness::Options;
    static constexpr const char* kHistory = "/UserCenter/Index/listServerOrder";
    static constexpr const char* kViewOrder = "/Home/ServerOrder/viewOrder";
    // 25/01/14 10:20 and 10:45 in Shanghai.
    static constexpr std::int64_t kPaid = 1736821200;
    static constexpr std::int64_t kFinished = 1736822700;

    explicit FinishedOrdersWorld(Options options = defaultOptions());
    static Options defaultOptions();

    testing_support::AppHarness app;
    testing_support::UIDriver& ui;

    // The history presented over the hall; its first page is asked for and left waiting.
    std::shared_ptr<MyOrderViewController> openHistory();
    // A scene of the storyboard with these keys set, pushed onto the visible navigation
    // controller as a segue pushes it.
    std::shared_ptr<platform::ViewController> pushScene(const std::string& identifier,
                                                        const std::vector<std::pair<std::string, platform::Json>>& keys = {});
    template <class Screen>
    std::shared_ptr<Screen> pushScene(const std::vector<std::pair<std::string, platform::Json>>& keys = {}) {
        return std::dynamic_pointer_cast<Screen>(pushScene(Screen::kSceneIdentifier, keys));
    }
    // A list presented over the hall in a navigation controller of its own, standing for the
    // vault's day list.
    std::shared_ptr<platform::ViewController> presentDayList();
    // The detail page pushed onto the visible navigation controller with these keys set; its
    // request is left waiting.
    std::shared_ptr<OrderDetailViewController> pushDetail(const platform::Json& orderID,
                                                           const platform::Json& ifBackToHall = nullptr);

    // Answers the oldest waiting request of the history / the order with a list / an order, and
    // lets the busy overlay fade.
    void answerHistory(const platform::Json& records);
    void answerOrder(const platform::Json& record);
    bool pending(const std::string& path) const { return app.http->findPending(path).has_value(); }
    std::vector<std::string> pagesAsked() const;

    // A finished order as the server sends it: one customer, one subsidy, a remark.
    static platform::Json order(const std::string& id);
    static platform::Json listOf(std::initializer_list<std::string> ids);
};

}  // namespace orders_test
