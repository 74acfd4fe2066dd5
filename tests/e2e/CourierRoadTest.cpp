#include <gtest/gtest.h>

#include "session/UserInformationManager.h"
#include "tests/e2e/CourierWorld.h"

namespace e2e {
namespace {

using sandbox::InProcessSandbox;

// The nearest open order, 0.7 km from the courier; its merchant adds a second order after arrival.
constexpr const char* kOrder = "10001";

// One courier's working day, from logging in to a delivered order, each step seen by the next.
TEST(CourierRoad, LoginSessionCheckHallGrabAllocationArrivalAddOnAndDelivery) {
    CourierWorld world;
    auto session = UserInformationManager::shardUIManager();
    session->restoreCoordinates();  // the launch's position until the first fix: (30.67, 104.06)

    ASSERT_EQ(world.logIn(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword).code(), 20011);
    ASSERT_EQ(session->userID(), "1001");
    const auto passwordToken = session->userSign();
    ASSERT_TRUE(passwordToken);

    // Later, on the code the platform texted: a session of its own replaces the stored one.
    const auto codeSent = world.call("SMS code request", [&](AppManager::CallBack done) {
        return world.client->getSmsCode(InProcessSandbox::kDemoPhone, 1, 1, std::move(done));
    });
    ASSERT_EQ(codeSent.code(), 20008);
    const auto codeLogin = world.call("SMS-code login", [&](AppManager::CallBack done) {
        return world.client->loginWithUser(InProcessSandbox::kDemoPhone,
                                           world.sandbox.smsCode(InProcessSandbox::kDemoPhone), 0, std::move(done));
    });
    ASSERT_EQ(codeLogin.code(), 20011);
    world.client->login(*codeLogin.reply);
    const auto token = session->userSign();
    ASSERT_TRUE(token);
    EXPECT_NE(token, passwordToken);
    EXPECT_EQ(session->userID(), "1001");

    // The hall's session check on the next start: the stored token is honoured.
    const auto check =
        world.call("session check", [&](AppManager::CallBack done) { return world.client->checkUserWithCallBack(done); });
    ASSERT_EQ(check.code(), 20011);
    world.client->checkUser(*check.reply);
    EXPECT_EQ(session->userSign(), token);
    EXPECT_EQ(session->userID(), "1001");

    EXPECT_EQ(integerAt(world.hallRow(kOrder), "grab_status"), 0);

    EXPECT_EQ(world.grab(kOrder).code(), 30007);
    EXPECT_EQ(world.orderStatus(kOrder).integer("grab_status"), 1);  // grabbed, not allocated yet

    world.sandbox.advance(5);  // the platform allocates after 5 s
    const auto allocated = world.orderStatus(kOrder);
    EXPECT_EQ(allocated.integer("grab_status"), 3);
    EXPECT_EQ(platform::description(allocated.data("server_id")), "1001");
    EXPECT_EQ(integerAt(world.hallRow(kOrder), "grab_status"), 3);

    EXPECT_EQ(world.arrive(kOrder).code(), 30021);
    EXPECT_GT(integerAt(world.hallRow(kOrder), "store_time"), 0);

    world.sandbox.advance(8);  // the merchant adds an order for the courier already at the shop
    EXPECT_EQ(integerAt(world.hallRow(kOrder), "after_single"), 1);
    EXPECT_EQ(world.answerAddOn(kOrder, true).code(), 30027);

    EXPECT_EQ(world.deliver(kOrder).code(), 30013);
    EXPECT_FALSE(world.hallRow(kOrder)) << "a delivered order left in the hall";
    const auto delivered = world.orderStatus(kOrder);
    EXPECT_GT(delivered.integer("finish_time"), 0);
    EXPECT_EQ(delivered.integer("order_total"), 2);  // with the accepted add-on

    // Every reply on the way was a success: no failure toast and no overlay left over. The app's
    // clock never moved, so a toast from any step would still be showing.
    EXPECT_TRUE(world.toastTexts().empty()) << ::testing::PrintToString(world.toastTexts());
    EXPECT_TRUE(world.busyTexts().empty()) << ::testing::PrintToString(world.busyTexts());
}

}  // namespace
}  // namespace e2e
