#pragma once
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "host/sandbox/lib/InProcessSandbox.h"
#include "tests/support/AppHarness.h"

namespace testing_support {

// The app of a harness on a phone whose courier has logged in, against an in-process sandbox:
// the real libcurl client, the sandbox's base addresses, the courier standing still at the
// sandbox's centre, and the sandbox's demo courier logged in and stored as the login screen stores
// it. Run it from Options::beforeLaunch.
::testing::AssertionResult connectToSandbox(AppHarness& app, sandbox::InProcessSandbox& sandbox);

// Runs the loop (wall time, the app's clock still) and the worker queue until `done`, moving the
// app's clock 0.1 s whenever nothing is posted, so that the screens' short delays pass too; at most
// `rounds` rounds.
bool waitWithClock(AppHarness& app, const std::function<bool()>& done, int rounds = 200);

// The whole app on a phone against an in-process sandbox over real HTTP: the libcurl client, the
// sandbox's demo data on a clock of its own, the app's clock virtual (so frames and delays come
// out the same every time), the courier standing still at the sandbox's centre, and texts
// measured as the renderer draws them.
//
//   SandboxApp s({.firstLaunched = true});
//   s.waitFor([&] { return s.ui.visibleScreenAs<LoginViewController>() != nullptr; });
class SandboxApp {
public:
    // `options.beforeLaunch` runs after the sandbox is wired in.
    explicit SandboxApp(AppHarness::Options options = {});

    sandbox::InProcessSandbox sandbox;  // first: it outlives the app's client
    AppHarness app;
    UIDriver& ui;

    // waitWithClock for up to 300 rounds; false when `done` never came.
    bool waitFor(const std::function<bool()>& done);
    template <class Screen>
    std::shared_ptr<Screen> waitForScreen() {
        waitFor([this] { return ui.visibleScreenAs<Screen>() != nullptr; });
        return ui.visibleScreenAs<Screen>();
    }

private:
    static AppHarness::Options wired(SandboxApp& self, AppHarness::Options options);
};

}  // namespace testing_support
