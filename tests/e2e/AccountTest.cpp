/*
 * End-to-end account tests against the in-process sandbox, driven through CourierWorld. Each test
 * sends a request with world.call and hands the reply to the app's session handler (login or
 * checkUser), as the screens do. It then checks the session store and the overlays left on the key
 * window. The tests cover refused password logins, a single-use SMS code, and a session check.
 * That check honours the stored token, starts a position upload and refuses a token the platform
 * never issued.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "session/UserInformationManager.h"
#include "tests/e2e/CourierWorld.h"

namespace e2e {
namespace {

using platform::Json;
using sandbox::InProcessSandbox;
using Strings = std::vector<std::string>;

// The store that the app's login and checkUser handlers write; the tests read user ID, token, user
// data and latitude from it after each handler call.
std::shared_ptr<UserInformationManager> session() { return UserInformationManager::shardUIManager(); }

// Each case gets its own CourierWorld, so no overlay or session from one case can satisfy the
// next.
TEST(Login, RefusedPasswordLoginsAnswerTheirCodeWithTheFailureToastAndStoreNothing) {
    struct Case {
        const char* phone;
        const char* password;
        std::int64_t code;
    } cases[] = {
        {InProcessSandbox::kDemoPhone, "demo12345", 20012},  // wrong password
        {"13912345678", InProcessSandbox::kDemoPassword, 20002},  // no such account
        {"1380013800", InProcessSandbox::kDemoPassword, 20001},   // not a mobile number
    };
    for (const auto& c : cases) {
        // Labels any failure inside the loop with the case's phone and password.
        SCOPED_TRACE(std::string(c.phone) + " / " + c.password);
        CourierWorld world;
        const auto answer = world.call("password login", [&](AppManager::CallBack done) {
            const bool sent = world.client->loginWithUser(c.phone, c.password, 1, std::move(done));
            // Checked inside the start callback, before call runs the loop, so the reply cannot
            // have removed the busy overlay yet.
            EXPECT_EQ(world.busyTexts(), Strings{"正在登录"});
            return sent;
        });
        ASSERT_TRUE(answer.reply);
        EXPECT_EQ(answer.code(), c.code);
        EXPECT_FALSE(platform::stringValue(platform::lookup(*answer.reply, "msg")).empty());
        // The failure toast and the cleared overlay come from this handler, so the checks below
        // only hold after it has run.
        world.client->login(*answer.reply);

        EXPECT_TRUE(world.busyTexts().empty());
        EXPECT_EQ(world.toastTexts(), Strings{"登录失败"});
        EXPECT_FALSE(session()->userID());
        EXPECT_FALSE(session()->userSign());
    }
}

// The sandbox records the code it texts; the test reads it from there and checks the log line
// carrying the same code.
TEST(Login, BySmsCodeThatTheSandboxSentAndOnlyOnce) {
    CourierWorld world;
    const auto sent = world.call("SMS code request", [&](AppManager::CallBack done) {
        const bool out = world.client->getSmsCode(InProcessSandbox::kDemoPhone, 1, 1, std::move(done));
        EXPECT_EQ(world.busyTexts(), Strings{"正在获取验证码"});
        return out;
    });
    ASSERT_EQ(sent.code(), 20008);
    const std::string code = world.sandbox.smsCode(InProcessSandbox::kDemoPhone);
    // A code that is not four characters long means the sandbox recorded nothing for this phone.
    ASSERT_EQ(code.size(), 4u) << "the sandbox sent no code";
    const auto log = world.sandbox.log();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        std::string("SMS text to ") + InProcessSandbox::kDemoPhone + " (login): code " + code),
              log.end());

    // Passes 0 as the third argument where the password logins pass 1.
    auto logInWithCode = [&] {
        auto answer = world.call("SMS-code login", [&](AppManager::CallBack done) {
            return world.client->loginWithUser(InProcessSandbox::kDemoPhone, code, 0, std::move(done));
        });
        // Without a reply the handler is skipped and code() reads -1, so the expectation fails
        // instead of dereferencing an empty optional.
        if (answer.reply) world.client->login(*answer.reply);
        return answer;
    };
    ASSERT_EQ(logInWithCode().code(), 20011);
    EXPECT_EQ(session()->userID(), "1001");
    const auto token = session()->userSign();
    ASSERT_TRUE(token);
    ASSERT_TRUE(session()->userData());
    EXPECT_EQ(platform::stringValue(platform::lookup(*session()->userData(), "user_name")), "张师傅");
    EXPECT_TRUE(world.toastTexts().empty());

    // The code is spent: the second login is refused and leaves the session it found.
    EXPECT_EQ(logInWithCode().code(), 20009);
    // The refusal still shows the failure toast, but the user ID and token from the first login
    // stay.
    EXPECT_EQ(world.toastTexts(), Strings{"登录失败"});
    EXPECT_EQ(session()->userID(), "1001");
    EXPECT_EQ(session()->userSign(), token);
}

TEST(Session, CheckHonoursTheStoredTokenStartsAFixThatReachesThePlatformAndRefusesAnother) {
    CourierWorld world;
    ASSERT_EQ(world.logIn(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword).code(), 20011);
    const auto token = session()->userSign();
    auto check = [&] {
        return world.call("session check",
                          [&](AppManager::CallBack done) { return world.client->checkUserWithCallBack(done); });
    };

    // Set by the observer when kChangeGPSOK is posted; "none" stands in when the notification
    // carries no JSON, so the wait below still ends.
    std::optional<Json> fixAnswer;
    auto observer = platform::NotificationCenter::defaultCenter()->addObserverForName(
        AppManager::kChangeGPSOK, nullptr, [&](const platform::Notification& n) {
            fixAnswer = n.object.json() ? *n.object.json() : Json("none");
        });

    const auto honoured = check();
    ASSERT_EQ(honoured.code(), 20011);
    EXPECT_EQ(platform::stringValue(honoured.data("server_sign")), token);
    // Handing the honoured reply to checkUser is what starts the position fix delivered below.
    world.client->checkUser(*honoured.reply);

    // The check starts one position fix; its address found, the position goes to the platform.
    world.location->deliverFix({30.6745, 104.0652});
    // Exactly one address lookup must be pending before it is answered.
    ASSERT_EQ(world.location->pendingGeocodes(), 1u);
    world.location->answerGeocode(testing_support::FakeLocation::address("四川省成都市青羊区人民中路一段18号"));
    ASSERT_TRUE(world.waitFor("the position upload", [&] { return fixAnswer.has_value(); }));
    EXPECT_EQ(platform::integerValue(platform::lookup(*fixAnswer, "code")), 20014) << fixAnswer->dump();
    // The stored latitude carries six decimals: 30.6745 is kept as "30.674500".
    EXPECT_EQ(session()->currentLatitude(), "30.674500");
    // Reads courier 1001 on the sandbox's side, so the test sees that the upload reached the
    // platform's record.
    world.sandbox.server().withWorld([](sandbox::SandboxWorld& platformSide) {
        const auto* courier = platformSide.couriers().find(1001);
        EXPECT_TRUE(courier->hasPosition);
        EXPECT_NEAR(courier->latitude, 30.6745, 1e-6);
        EXPECT_NEAR(courier->longitude, 104.0652, 1e-6);
    });

    // A token the platform never gave out is refused, and the session handler keeps what it had.
    session()->setUserSign(std::string(32, '0'));
    const auto refused = check();
    EXPECT_EQ(refused.code(), 20013);
    world.client->checkUser(*refused.reply);
    EXPECT_EQ(session()->userID(), "1001");
    EXPECT_TRUE(world.toastTexts().empty());  // the check runs without a hint: the hall decides what to show
    // The default centre outlives the test while the observer's callback captures locals by
    // reference, so it is removed before they go.
    platform::NotificationCenter::defaultCenter()->removeObserver(observer.get());
}

}  // namespace
}  // namespace e2e
