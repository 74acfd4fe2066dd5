#pragma once
#include <memory>
#include <optional>
#include <string>

#include "orders/StartViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Value.h"
#include "tests/support/AppHarness.h"

class OrderHallCell;

namespace orders_test {

// The app launched with a stored courier session and the order hall on screen, with the world
// around it scripted: the session check, the position fix (fixes and addresses come by themselves
// once a fix is asked for), the position upload and the list pages.
class HallWorld {
public:
    using Options = testing_support::AppHarness::Options;
    static constexpr const char* kCheckUser = testing_support::AppHarness::kCheckUser;
    static constexpr const char* kLocation = testing_support::AppHarness::kLocation;
    static constexpr const char* kHallList = testing_support::AppHarness::kHallList;
    static constexpr const char* kFarList = "Home/ServerOrder/listOrderLobbyMinThree";
    static constexpr const char* kGrab = "/Home/Ordergrab/service_grab";
    static constexpr const char* kPicture = testing_support::AppHarness::kPicture;
    static constexpr const char* kPushToken = "/UserCenter/Index/pushtoken";

    // Where the courier stands (the fix every location start hears).
    static constexpr platform::Coordinate kCourier = testing_support::AppHarness::kCourierPosition;

    explicit HallWorld(Options options = defaultOptions());
    static Options defaultOptions();
    static platform::Json approvedReply();

    testing_support::AppHarness app;
    testing_support::UIDriver& ui;

    std::shared_ptr<StartViewController> hall() const;
    std::shared_ptr<platform::TableView> table() const { return hall()->newsListTab; }

    // Answers the oldest pending request to `path`; throws when none waits.
    std::size_t answer(const std::string& path, const platform::Json& reply);
    void fail(const std::string& path);
    bool pending(const std::string& path) const;
    // The session check of the appearance, answered as an approved courier; the position fix that
    // follows runs up to its upload, which is left waiting.
    void approve();
    // Runs the waiting position upload to its answer with `code` (20014: uploaded).
    void uploadPosition(int code = 20014);
    // approve(), the upload, and page "0" answered with `items`.
    void openHallWith(const platform::Json& items);
    // A list reply carrying `items` under "data"."lists".
    static platform::Json listReply(const platform::Json& items, int code = 10000);
    // Where a shop `metresNorth` whole metres from the courier stands.
    static platform::Coordinate shopAt(double metresNorth);
    // One order of a list, `metresNorth` whole metres from the courier.
    static platform::Json order(const std::string& id, double metresNorth = 500, int grabStatus = 1);

    // Toasts and overlays take the screen's touches while they show; this lets every one go.
    void waitOutToasts();
    // The cell of a row, scrolled into view.
    std::shared_ptr<OrderHallCell> row(long index);
    std::vector<std::string> toasts() const { return app.toastTexts(); }
};

}  // namespace orders_test
