#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "api/AppManager.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CurlHttpClient.h"
#include "session/UserInformationManager.h"
#include "tests/api/ApiWorld.h"
#include "tests/support/LoopbackServer.h"

using platform::Json;
using api_test::ApiWorld;
using testing_support::LoopbackServer;

namespace {

// Upper bound on wall time handed to runUntil, so a request that never completes fails the test
// instead of hanging it.
constexpr double kWallLimit = 20.0;

// The status defaults to 200, so only the refusal test has to pass one.
LoopbackServer::Reply jsonReply(const Json& body, int status = 200) {
    LoopbackServer::Reply reply;
    reply.status = status;
    reply.body = body.dump();
    return reply;
}

// The API client over the real libcurl client and a real server on 127.0.0.1.
class AppManagerLoopback : public ::testing::Test {
protected:
    // Members are built before this body runs, so server.url is already usable here; the settings
    // are copied, edited and set back as a whole.
    AppManagerLoopback() {
        auto settings = *platform::Settings::current();
        settings.mainApiBase = server.url("/main/");
        settings.orderApiBase = server.url("/order/");
        platform::Settings::setCurrent(settings);
        world.app.process().set<platform::HttpClient>(std::make_shared<platform::CurlHttpClient>());
    }

    // error is true when the callback got a non-null HttpError; reply holds its own copy of the
    // JSON, since the pointer is only read inside the callback.
    struct Result {
        bool error = false;
        std::optional<Json> reply;
    };
    // Runs the loop (wall time, virtual clock still) until the completion has come.
    Result await(const std::function<bool(AppManager::CallBack)>& start) {
        // Stays empty until the callback runs. If start returns false or the time limit passes,
        // the EXPECTs fail and a default Result (no error, no reply) is returned.
        std::optional<Result> got;
        EXPECT_TRUE(start([&](const platform::HttpError* error, const Json* reply) {
            got = Result{error != nullptr, reply ? std::optional<Json>(*reply) : std::nullopt};
        }));
        EXPECT_TRUE(world.app.loop().runUntil([&] { return got.has_value(); }, kWallLimit));
        return got.value_or(Result{});
    }

    // Declared before world, so the server outlives the client that talks to it.
    LoopbackServer server;
    ApiWorld world;
};

}  // namespace

TEST_F(AppManagerLoopback, PasswordLoginReachesTheServerAndItsReplyComesBack) {
    const Json reply = {{"code", 20011}, {"msg", "登录成功"},
                        {"data", {{"user_id", "1024"}, {"server_sign", "s-1"}, {"user_name", "张三"}}}};
    // The path keeps the double slash that follows the "/main/" base.
    server.reply("/main//UserCenter/Index/loginpwd", jsonReply(reply));

    auto result = await([&](AppManager::CallBack cb) {
        // The password holds a space, "&" and "=", so the exact field match below shows the form
        // encoding survives the round trip.
        bool sent = world.client->loginWithUser("13800000000", "密码 &=", 1, cb);
        EXPECT_EQ(world.busyOverlayTexts(), std::vector<std::string>{"正在登录"});
        return sent;
    });
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.reply, reply);
    EXPECT_TRUE(world.busyOverlayTexts().empty());
    EXPECT_TRUE(world.toastTexts().empty());

    auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].field("user_account"), "13800000000");
    EXPECT_EQ(received[0].field("user_password"), "密码 &=");
    // user_terminal and app_version are added by the client, not the caller; exactly four fields
    // means nothing else is sent.
    EXPECT_EQ(received[0].field("user_terminal"), "0");
    EXPECT_EQ(received[0].field("app_version"), "2.3.1");
    EXPECT_EQ(received[0].fields.size(), 4u);
}

TEST_F(AppManagerLoopback, LoginRefusedByTheServerToastsAndReportsTheError) {
    // A 500 status gives an error even though the body carries a code.
    server.reply("/main//UserCenter/Index/login", jsonReply({{"code", 20011}}, 500));
    auto result = await([&](AppManager::CallBack cb) { return world.client->loginWithUser("138", "1234", 0, cb); });
    EXPECT_TRUE(result.error);
    EXPECT_FALSE(result.reply.has_value());
    EXPECT_EQ(world.toastTexts(), std::vector<std::string>{"登录失败"});
    // With 0 as the third argument the call goes to /login and sends the second argument as
    // msg_code, where 1 went to loginpwd.
    EXPECT_EQ(server.received().at(0).field("msg_code"), "1234");
}

TEST_F(AppManagerLoopback, OrderHallListComesFromTheOrderHost) {
    // The user id and the restored coordinates on the shared manager are what the order request
    // sends as user_id, latitude and longitude.
    UserInformationManager::shardUIManager()->setUserID("1024");
    UserInformationManager::shardUIManager()->restoreCoordinates();
    const Json reply = {{"code", "10000"},
                        {"data", {{"lists", Json::array({{{"order_id", "A1"}, {"distance", "0.8"}}})}}}};
    server.reply("/order//Home/ServerOrder/listOrderLobbyMaxThree", jsonReply(reply));

    auto result = await([&](AppManager::CallBack cb) { return world.client->getOrderHallList("0", cb); });
    EXPECT_EQ(result.reply, reply);
    EXPECT_TRUE(world.toastTexts().empty());
    auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].field("page"), "0");
    EXPECT_EQ(received[0].field("version"), "2.3.1");
    EXPECT_EQ(received[0].field("user_id"), "1024");
    EXPECT_EQ(received[0].field("latitude"), "30.67");
    EXPECT_EQ(received[0].field("longitude"), "104.06");
}
