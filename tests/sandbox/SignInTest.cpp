/*
 * Exercises the sandbox's daily sign-in for demo courier 1001. Over the sign-in endpoint, a second
 * sign-in on the same Beijing day is refused, and one made after Beijing midnight is added. An
 * unknown courier and a missing field each get their own code. A SignInBook's saved state restores
 * into a fresh book, and malformed state throws. The record helper reads the courier's record
 * straight from the server's world rather than through the API.
 */
#include "host/sandbox/lib/SandboxData.h"
#include "host/sandbox/lib/SignInBook.h"
#include "tests/sandbox/SandboxClient.h"

namespace sandbox_test {
namespace {

using sandbox::InProcessSandbox;

const std::string kSignIn = SandboxClient::main("/Users/User/signin");
constexpr std::int64_t kDemoCourier = 1001;

// Passes the world's current time, so the record is read as of the sandbox clock at that moment.
Json record(InProcessSandbox& sandbox) {
    return sandbox.server().withWorld(
        [](sandbox::SandboxWorld& w) { return w.signIns().record(kDemoCourier, w.now()); });
}

// The sandbox's clock starts on Monday 2026-03-02, 09:00 in Beijing: before the 12th, so the
// courier's earlier sign-ins lie in February.
TEST(SandboxSignIn, OneSignInABeijingDayAddedToTheRecord) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    Json before = record(sandbox);
    EXPECT_EQ(before["sign_date"], "2026-02-05,2026-02-12");
    EXPECT_EQ(before["sign_count"], "2");
    // login_data is the sandbox clock's current time as a whole number.
    EXPECT_EQ(before["login_data"], std::int64_t(sandbox.clock().now()));

    const httplib::Params courier{{"user_id", "1001"}, {"app_type", "1"}};
    Json first = client.api(kSignIn, courier);
    EXPECT_EQ(first["code"], 10006);
    EXPECT_EQ(first["status"], 1);
    EXPECT_EQ(first["msg"], "签到成功");
    Json again = client.api(kSignIn, courier);
    EXPECT_EQ(again["code"], 10007);
    EXPECT_EQ(again["status"], 0);
    EXPECT_EQ(again["msg"], "今天已经签到过了");
    EXPECT_EQ(record(sandbox)["sign_date"], "2026-02-05,2026-02-12,2026-03-02");

    // Beijing midnight is 16:00 UTC: fifteen hours on it is Tuesday there.
    sandbox.advance(15 * 3600);
    EXPECT_EQ(client.api(kSignIn, courier)["status"], 1);
    // The two February dates plus Monday and Tuesday make four.
    EXPECT_EQ(record(sandbox)["sign_count"], "4");
}

TEST(SandboxSignIn, AnUnknownCourierOrAMissingFieldIsRefused) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    EXPECT_EQ(client.code(kSignIn, {{"user_id", "999"}, {"app_type", "1"}}), 20002);
    EXPECT_EQ(client.code(kSignIn, {{"app_type", "1"}}), 10002);
}

TEST(SandboxSignIn, SignInsComeBackFromTheStateAndABadStateIsRefused) {
    sandbox::SignInBook book;
    const double monday = platform::VirtualClock::kDefaultStart;
    ASSERT_TRUE(book.signIn(kDemoCourier, monday));
    const Json saved = book.saveState();
    sandbox::SignInBook next;
    next.restoreState(saved);
    EXPECT_EQ(next.record(kDemoCourier, monday), book.record(kDemoCourier, monday));
    EXPECT_FALSE(next.signIn(kDemoCourier, monday)) << "the day is kept";

    // Both of these shapes are refused with SandboxStateError, while a text where a courier's
    // entry is expected surfaces as the JSON library's own exception.
    EXPECT_THROW(next.restoreState(Json{{"courier", Json::array({1})}}), sandbox::SandboxStateError);
    EXPECT_THROW(next.restoreState(Json::array()), sandbox::SandboxStateError);
    EXPECT_THROW(next.restoreState(Json{{"1001", "yesterday"}}), Json::exception);
}

}  // namespace
}  // namespace sandbox_test
