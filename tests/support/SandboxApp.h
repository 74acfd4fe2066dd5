#pragma once
#include <functional>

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

}  // namespace testing_support
