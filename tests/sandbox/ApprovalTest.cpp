// The platform's staff at work: a profile form is approved a while after it was sent, and the
// courier is told by a push; the registration terms on the web host.
#include <functional>

#include "host/sandbox/lib/SandboxServer.h"
#include "tests/sandbox/SandboxClient.h"
#include "tests/support/TestProcess.h"

namespace sandbox_test {
namespace {

using sandbox::InProcessSandbox;

// The profile-form endpoint, sent for user 1003 by both approval tests.
const std::string kProfile = SandboxClient::main("/UserCenter/Index/addServerInfo");

// Logs in by password and keeps only data.is_authentication, which these tests expect to read 0
// until the approval falls due and 1 after it.
Json authentication(SandboxClient& client, const std::string& phone, const std::string& password) {
    return client.loginByPassword(phone, password)["data"]["is_authentication"];
}

// Every line the push service holds for `clientId`.
std::vector<Json> queuedPushes(InProcessSandbox& sandbox, const std::string& clientId) {
    // Reading consumes what it returns, so a later call sees only the pushes queued since this
    // one.
    std::vector<Json> pushes;
    sandbox.server().withWorld([&](sandbox::SandboxWorld& world) {
        const auto stream = world.push().openStream(clientId);
        sandbox::PushHub::Line line;
        // With a zero wait, next stops returning Line as soon as the queue is empty, so the loop
        // drains without blocking.
        while (world.push().next(clientId, stream, line, std::chrono::milliseconds(0)) == sandbox::PushHub::Next::Line)
            pushes.push_back(Json::parse(*line));
        world.push().closeStream(clientId, stream);
    });
    return pushes;
}

TEST(SandboxApproval, ProfileFormIsApprovedTwentySecondsLaterWithAPushToTheCourier) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    // The id from registerClient becomes user 1003's push token below, so a push meant for that
    // user lands in this client's queue.
    const std::string clientId = sandbox.server().withWorld([](sandbox::SandboxWorld& world) {
        return world.push().registerClient();
    });
    ASSERT_EQ(client.code(SandboxClient::main("/UserCenter/Index/pushtoken"),
                          {{"user_id", "1003"}, {"user_push_token", clientId}, {"app_type", "1"}, {"user_terminal", "0"}}),
              20016);
    ASSERT_EQ(client.code(kProfile, {{"user_id", "1003"}, {"user_name", "赵师傅"}, {"app_type", "1"}, {"user_terminal", "0"}}),
              20027);

    // Checking at 19.5 s and again at 20 s shows the approval lands at the 20-second mark and not
    // earlier.
    sandbox.advance(19.5);
    EXPECT_EQ(authentication(client, InProcessSandbox::kNewPhone, InProcessSandbox::kNewPassword), 0);
    // Nothing is pushed before approval, and this call leaves the queue empty, so the later call
    // counts only the approval push.
    EXPECT_TRUE(queuedPushes(sandbox, clientId).empty());
    sandbox.advance(0.5);
    EXPECT_EQ(authentication(client, InProcessSandbox::kNewPhone, InProcessSandbox::kNewPassword), 1);
    const auto pushes = queuedPushes(sandbox, clientId);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0]["type"], "server_apply");
    EXPECT_EQ(pushes[0]["title"], "审核通过");

    // The waiting demo courier sent the form before the platform started: it waits for good.
    sandbox.advance(3600);
    EXPECT_EQ(authentication(client, InProcessSandbox::kWaitingPhone, InProcessSandbox::kWaitingPassword), 0);
}

// A form still waiting when the platform stops is approved in its next run, when its time comes.
TEST(SandboxApproval, PendingApprovalOutlivesARestart) {
    const auto folder = testing_support::TestProcess::makeTempHome();
    // One virtual clock outlives both servers, so the time the form was sent and the time between
    // runs add up across the restart.
    auto clock = std::make_shared<platform::VirtualClock>();
    // Each run builds a new server over the same state file, so the second run starts from what
    // the first one left on stop; the logger discards all output.
    auto run = [&](const std::function<void(sandbox::SandboxServer&, SandboxClient&)>& body) {
        sandbox::SandboxOptions options;
        options.clock = clock;
        options.stateFile = folder / "sandbox-state.json";
        options.logger = [](const std::string&) {};
        sandbox::SandboxServer server(std::move(options));
        ASSERT_TRUE(server.start()) << server.error();
        SandboxClient client(server.port());
        body(server, client);
        server.stop();
    };
    run([](sandbox::SandboxServer&, SandboxClient& client) {
        EXPECT_EQ(client.code(kProfile, {{"user_id", "1003"}, {"user_name", "赵师傅"}, {"app_type", "1"}, {"user_terminal", "0"}}),
                  20027);
    });
    // Ten of the twenty seconds pass while no server is running.
    clock->set(clock->now() + 10);
    run([&](sandbox::SandboxServer& server, SandboxClient& client) {
        EXPECT_EQ(authentication(client, InProcessSandbox::kNewPhone, InProcessSandbox::kNewPassword), 0);
        // Another 10 s brings the form to 20 s. The approval is expected right after tick, with no
        // other request in between.
        clock->set(clock->now() + 10);
        server.tick();
        EXPECT_EQ(authentication(client, InProcessSandbox::kNewPhone, InProcessSandbox::kNewPassword), 1);
    });
    // The error_code overload keeps a failed cleanup from throwing at the end of the test.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

TEST(SandboxApproval, TermsPageIsServedFromTheWebHost) {
    InProcessSandbox sandbox;
    // A bare httplib client, since the reply is an HTML page rather than a JSON reply. Only the
    // zcxy path is served, and a sibling path gets 404.
    httplib::Client web("127.0.0.1", sandbox.port());
    auto page = web.Get("/Webapp/Index/zcxy");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("<meta name=\"viewport\""), std::string::npos);
    EXPECT_NE(page->body.find("注册服务条款"), std::string::npos);
    EXPECT_EQ(web.Get("/Webapp/Index/other")->status, 404);
}

}  // namespace
}  // namespace sandbox_test
