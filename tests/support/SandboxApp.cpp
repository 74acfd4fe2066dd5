#include "tests/support/SandboxApp.h"

#include "api/AppManager.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CurlHttpClient.h"

namespace testing_support {

namespace {

constexpr double kWallLimit = 15.0;

}  // namespace

::testing::AssertionResult connectToSandbox(AppHarness& app, sandbox::InProcessSandbox& sandbox) {
    app.process.process().set<platform::HttpClient>(std::make_shared<platform::CurlHttpClient>());
    app.settings.mainApiBase = sandbox.mainBase();
    app.settings.orderApiBase = sandbox.orderBase();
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
    client->login(*reply);
    return ::testing::AssertionSuccess();
}

bool waitWithClock(AppHarness& app, const std::function<bool()>& done, int rounds) {
    for (int i = 0; i < rounds && !done(); ++i) {
        app.process.loop().drainWorkers();
        app.process.loop().runUntil(done, 0.05);
        if (!done()) app.advance(0.1);
    }
    return done();
}

}  // namespace testing_support
