/*
 * Points an app harness at an in-process sandbox. `connectToSandbox` wires in the libcurl client,
 * the sandbox's base addresses and a fixed location, then logs the demo courier in through the
 * real API. `SandboxApp` does the same wiring inside `beforeLaunch`, so it is in place before the
 * app starts. `waitWithClock` alternates short spans of real loop time with steps of the app's
 * virtual clock.
 */
#include "tests/support/SandboxApp.h"

#include "api/AppManager.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/render/TextLayout.h"

namespace testing_support {

namespace {

// Seconds of loop time allowed for the sandbox to answer the login.
constexpr double kWallLimit = 15.0;

}  // namespace

::testing::AssertionResult connectToSandbox(AppHarness& app, sandbox::InProcessSandbox& sandbox) {
    app.process.process().set<platform::HttpClient>(std::make_shared<platform::CurlHttpClient>());
    app.settings.mainApiBase = sandbox.mainBase();
    app.settings.orderApiBase = sandbox.orderBase();
    // Made current only after both base addresses are set, so the client built next reads them.
    platform::Settings::setCurrent(app.settings);
    app.location->setAutoFix(platform::Coordinate{30.67, 104.06});
    app.location->setAutoGeocode(FakeLocation::address("四川省成都市锦江区春熙路1号"));
    auto client = std::make_shared<AppManager>();
    std::optional<platform::Json> reply;
    client->loginWithUser(sandbox::InProcessSandbox::kDemoPhone, sandbox::InProcessSandbox::kDemoPassword, 1,
                          [&](const platform::HttpError*, const platform::Json* r) {
                              if (r) reply = *r;
                          });
    app.process.loop().runUntil([&] { return reply.has_value(); }, kWallLimit);
    if (!reply) return ::testing::AssertionFailure() << "the sandbox did not answer the login";
    // Stores the login from the reply.
    client->login(*reply);
    return ::testing::AssertionSuccess();
}

bool waitWithClock(AppHarness& app, const std::function<bool()>& done, int rounds) {
    // Each round drains the workers, runs the loop for up to 0.05 s, then moves the clock 0.1 s if
    // still not done. With 200 rounds, the clock moves at most 20 s.
    for (int i = 0; i < rounds && !done(); ++i) {
        app.process.loop().drainWorkers();
        app.process.loop().runUntil(done, 0.05);
        if (!done()) app.advance(0.1);
    }
    return done();
}

// `sandbox` is declared before `app`, so it is built before `wired` captures it. Launch is held
// back until `ui` is bound, then done here.
SandboxApp::SandboxApp(AppHarness::Options options) : app(wired(*this, std::move(options))), ui(app.ui) { app.launch(); }

AppHarness::Options SandboxApp::wired(SandboxApp& self, AppHarness::Options options) {
    auto before = std::move(options.beforeLaunch);
    options.launch = false;
    // `self` is captured by reference; this holds because `self` owns the harness that runs the
    // hook.
    options.beforeLaunch = [&self, before = std::move(before)](AppHarness& h) {
        platform::TextLayout::installMeasurer();
        h.process.process().set<platform::HttpClient>(std::make_shared<platform::CurlHttpClient>());
        h.settings.mainApiBase = self.sandbox.mainBase();
        h.settings.orderApiBase = self.sandbox.orderBase();
        h.settings.webHost = self.sandbox.server().baseUrl();
        platform::Settings::setCurrent(h.settings);
        h.location->setAutoFix(AppHarness::kCourierPosition);
        h.location->setAutoGeocode(FakeLocation::address("四川省成都市锦江区春熙路1号"));
        // The caller's hook runs last, so it can override any of the wiring above.
        if (before) before(h);
    };
    return options;
}

bool SandboxApp::waitFor(const std::function<bool()>& done) { return waitWithClock(app, done, 300); }

}  // namespace testing_support
