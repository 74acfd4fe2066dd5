#pragma once
// What the shell's tests read from the screens the shell talks to: the one place that knows
// whether a screen is still its stand-in. The order hall and the in-service screen are real: their
// refreshes are read by what they do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Screens.h"
#include "platform/kit/ProgressHUD.h"
#include "tests/support/AppHarness.h"

namespace shell_test {

// How often the shell asked the order hall to refresh since this was made. A refresh starts a
// fresh position fix, whose upload the list waits for; once the hall is approved
// (AppHarness::approveHall) nothing else in these tests starts one, as a session check on a later
// appearance waits for the test to answer it.
class HallRefreshes {
public:
    explicit HallRefreshes(const testing_support::AppHarness& app)
        : location_(app.location), before_(app.location->startCount()) {}
    int count() const { return location_->startCount() - before_; }

private:
    std::shared_ptr<testing_support::FakeLocation> location_;
    int before_;
};

// Whether the overlay the hall put up as it appeared still shows: a refresh sweeps every overlay
// away first, so this tells a refresh apart before the hall has a position service to start.
inline bool hallsAppearanceOverlayShows(const std::shared_ptr<StartViewController>& hall) {
    return hall->iOS7HUD && hall->iOS7HUD->isShowing();
}

// How often the shell asked the in-service screen to refresh since this was made: each refresh
// asks the server for the order.
class InServiceRefreshes {
public:
    explicit InServiceRefreshes(const testing_support::AppHarness& app) : app_(app), before_(loads()) {}
    int count() const { return loads() - before_; }

private:
    int loads() const { return static_cast<int>(app_.requestsTo("/Home/ServerOrder/viewOrder").size()); }
    const testing_support::AppHarness& app_;
    int before_;
};

inline std::string orderIdOf(const std::shared_ptr<InServiceViewController>& screen) { return screen->order_id(); }

}  // namespace shell_test
