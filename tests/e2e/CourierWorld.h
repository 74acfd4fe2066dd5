#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/AppManager.h"
#include "host/sandbox/lib/InProcessSandbox.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"
#include "tests/support/FakeLocation.h"
#include "tests/support/TestProcess.h"

namespace platform {
class Window;
}

namespace e2e {

// The app's API client against the sandbox, as on a courier's phone: the real libcurl client, the
// real reachability monitor for 127.0.0.1, settings whose two base addresses are the sandbox's,
// a key window for the overlays and a scripted position. The app runs on its own virtual clock,
// the sandbox on another, so a test moves the platform's time (allocations, add-on orders)
// without touching the app's overlays and toasts, and the other way round.
class CourierWorld {
public:
    // What came back from one request.
    struct Answer {
        bool sent = false;      // the endpoint's own answer: false means no completion will come
        bool called = false;    // the completion ran
        std::optional<platform::HttpError> error;
        std::optional<platform::Json> reply;

        // The reply's "code" read as the app reads it; -1 without a reply.
        std::int64_t code() const;
        // A value under "data", or nullptr.
        const platform::Json* data(std::string_view key) const;
        // Its integer value as the app reads it (0 when absent).
        std::int64_t integer(std::string_view key) const { return platform::integerValue(data(key)); }
    };

    CourierWorld();
    ~CourierWorld();

    // Declared first so that it outlives the app's HTTP client.
    sandbox::InProcessSandbox sandbox;
    testing_support::TestProcess app;
    std::shared_ptr<testing_support::FakeLocation> location;
    std::shared_ptr<AppManager> client;

    // Starts one request through the app and runs the main loop (wall time; the app's clock stands
    // still) until its completion ran. A request that was not sent, or whose completion does not come
    // within the limit, fails the test with `what` in the message.
    Answer call(const std::string& what, const std::function<bool(AppManager::CallBack)>& start);
    // Runs the main loop until `done` holds; fails the test naming `what` otherwise.
    bool waitFor(const std::string& what, const std::function<bool()>& done);

    // A password login whose reply is handed to the app's session handler, as the login screen does.
    Answer logIn(const std::string& phone, const std::string& password);

    // The order road, one request each, named as the courier sees it.
    Answer hall(const std::string& page = "0");
    Answer orderStatus(const std::string& orderId);
    Answer grab(const std::string& orderId);
    Answer arrive(const std::string& orderId);
    Answer answerAddOn(const std::string& orderId, bool accept);
    Answer deliver(const std::string& orderId);

    // Overlays on the key window that show and are not hiding: busy ones (spinner) and toasts.
    std::vector<std::string> busyTexts() const;
    std::vector<std::string> toastTexts() const;

    // The row of `orderId` in a list reply; none when the list does not hold it.
    static std::optional<platform::Json> rowOf(const Answer& list, const std::string& orderId);
    // The row of `orderId` in the hall's first page, as the hall would show it next.
    std::optional<platform::Json> hallRow(const std::string& orderId);

    // Well beyond a loopback round trip under the sanitizers; only reached when something is wrong.
    static constexpr double kWallLimit = 15.0;

private:
    std::shared_ptr<platform::Window> window_;
};

// A row's integer value as the app reads it; -1 for a missing row.
std::int64_t integerAt(const std::optional<platform::Json>& row, std::string_view key);

}  // namespace e2e
