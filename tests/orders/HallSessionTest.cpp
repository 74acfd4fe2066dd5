// The hall on each appearance: the session check and where its answer takes the courier, the
// busy overlay by system version, the push token steps and the bar buttons.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "api/AppManager.h"
#include "app/AppDelegate.h"
#include "orders/OrderHallCell.h"
#include "orders/StartViewController.h"
#include "platform/kit/DrawerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "tests/orders/HallWorld.h"
#include "widgets/QueryBtn.h"

using orders_test::HallWorld;
using platform::Json;
using testing::AnyOf;
using testing::ElementsAre;

namespace {

// Gives the class name of the screen on top, or an empty string when no screen is visible, so each
// test can compare the route by name alone.
std::string visibleClass(HallWorld& w) {
    auto screen = w.ui.visibleScreen();
    return screen ? screen->className() : "";
}

using Fields = std::vector<std::pair<std::string, std::string>>;

}  // namespace

// Follows the stored session of user 7 with sign "sign-7" through the check, the approval, the
// position upload and the list reply until two rows are on screen.
TEST(HallSession, MainRoadFromAStoredSessionToRowsOnScreen) {
    HallWorld w;
    auto hall = w.hall();
    ASSERT_TRUE(hall);
    EXPECT_EQ(visibleClass(w), "StartViewController");
    EXPECT_EQ(hall->title(), "任务大厅");
    EXPECT_THAT(w.app.busyTexts(), ElementsAre("正在刷新列表"));

    // The stored session goes to the server first.
    auto check = w.app.requestsTo(HallWorld::kCheckUser);
    // The request fields are compared as one whole ordered list, so a field added, dropped or
    // renamed fails here.
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].fields, (Fields{{"app_type", "1"}, {"server_token", "sign-7"}, {"user_id", "7"}}));

    // Approved: the overlay goes, the session is stored again, one position fix runs and the
    // daily picture is asked for.
    w.approve();
    // Approval alone must not ask for the list: the list waits for the uploaded position, which is
    // why kHallList is still not pending below.
    EXPECT_TRUE(w.app.busyTexts().empty());
    EXPECT_EQ(w.app.location->startCount(), 1);
    EXPECT_TRUE(w.pending(HallWorld::kPicture));
    EXPECT_EQ(w.app.session().userData()->value("user_name", ""), "张三");
    EXPECT_FALSE(w.pending(HallWorld::kHallList));

    // The uploaded position ("changeGPSOK" with 20014) asks for page "0" where the courier stands.
    w.uploadPosition(20014);
    auto lists = w.app.requestsTo(HallWorld::kHallList);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].url, std::string(testing_support::AppHarness::kOrderBase) + HallWorld::kHallList);
    // The courier's position goes as text with six decimals, and the first page is "0", not "1".
    EXPECT_EQ(lists[0].fields, (Fields{{"latitude", "30.670000"},
                                       {"longitude", "104.060000"},
                                       {"page", "0"},
                                       {"user_id", "7"},
                                       {"version", "2.3.1"}}));

    // The near row keeps the defaults of HallWorld::order. The far row gets its remarks, shop
    // name, total and price replaced, so each label can be traced to its own field.
    Json near = HallWorld::order("11", 500);
    Json far = HallWorld::order("12", 1500);
    far["remarks"] = "放门口";
    far["shop_name"] = "李记";
    far["order_total"] = "3";
    far["server_price"] = 12;
    w.answer(HallWorld::kHallList, HallWorld::listReply(Json::array({near, far})));

    ASSERT_EQ(w.table()->numberOfRowsInSection(0), 2);
    auto first = w.row(0);
    EXPECT_EQ(first->addressLabel->text(), "商家 店11");
    // The near row's defaults show as "2 单收入 6.5元"; the far row's total "3" and numeric price 12
    // show as "3 单收入 12元".
    EXPECT_EQ(first->moneyLabel->text(), "2 单收入 6.5元");
    // 500 is below a kilometre and shows in metres; 1500 shows in kilometres with two decimals,
    // "距你1.50公里".
    EXPECT_EQ(first->distanceLabel->text(), "距你500米");
    EXPECT_TRUE(first->hintLabel->isHidden());
    // With no remarks the hint is hidden, the button's top is 92 and the row is 132 high. The
    // remark row below gets 133 and 172, that is 41 and 40 more.
    EXPECT_EQ(first->OrderReceivingBtnTop->constant(), 92);
    EXPECT_EQ(w.table()->rectForRowAtIndexPath(platform::IndexPath::forRow(0, 0)).height(), 132);

    auto second = w.row(1);
    EXPECT_EQ(second->addressLabel->text(), "商家 李记");
    EXPECT_EQ(second->moneyLabel->text(), "3 单收入 12元");
    EXPECT_EQ(second->distanceLabel->text(), "距你1.50公里");
    EXPECT_FALSE(second->hintLabel->isHidden());
    // The hint text starts with a space before "备注".
    EXPECT_EQ(second->hintLabel->text(), " 备注 放门口");
    EXPECT_EQ(second->OrderReceivingBtnTop->constant(), 133);
    EXPECT_EQ(w.table()->rectForRowAtIndexPath(platform::IndexPath::forRow(1, 0)).height(), 172);

    EXPECT_THAT(w.toasts(), ElementsAre("更新列表成功"));
    EXPECT_THAT(w.app.toastIcons(), ElementsAre("ProgressHUD.bundle/success.png"));
    EXPECT_TRUE(hall->noList->isHidden());
    EXPECT_LT(hall->qBtn->frame().y(), 0) << "the banner stays out of sight while there are rows";
    // The success toast lasts one second and then fades, so it is only gone once the fade has also
    // passed.
    w.app.advance(1.0 + platform::ProgressHUD::kFadeDuration);
    EXPECT_TRUE(w.toasts().empty());
}

// Each reply of the session check must lead to exactly one screen. The code comes both as a number
// and as the text "20011".
TEST(HallSession, EachAnswerOfTheSessionCheckRoutesTheCourier) {
    struct Case {
        const char* what;
        std::optional<Json> reply;  // none: the request fails
        const char* screen;
    };
    const Case cases[] = {
        {"no user name: profile form",
         Json{{"code", 20011}, {"data", {{"user_name", nullptr}, {"is_authentication", 1}}}},
         "SubmitMyProfileViewController"},
        {"not yet approved: waiting screen", Json{{"code", "20011"}, {"data", {{"user_name", "张三"}, {"is_authentication", 0}}}},
         "WaitingAuthViewController"},
        {"approval missing: waiting screen", Json{{"code", 20011}, {"data", {{"user_name", "张三"}}}},
         "WaitingAuthViewController"},
        {"no data at all: waiting screen", Json{{"code", 20011}}, "WaitingAuthViewController"},
        {"data that is text: waiting screen", Json{{"code", 20011}, {"data", "张三"}}, "WaitingAuthViewController"},
        {"data that is a list: waiting screen", Json{{"code", 20011}, {"data", Json::array({"张三", 1})}},
         "WaitingAuthViewController"},
        {"approval as text: the hall", [] {
             // Approval given as the text "1" must count like the number 1.
             Json reply = HallWorld::approvedReply();
             reply["data"]["is_authentication"] = "1";
             return reply;
         }(), "StartViewController"},
        {"approved: the hall", HallWorld::approvedReply(), "StartViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HallWorld w;
        w.answer(HallWorld::kCheckUser, *c.reply);
        w.app.advance(platform::kNavigationTransitionDuration);
        EXPECT_EQ(visibleClass(w), c.screen);
        // Only the cases that end on the hall count as approved. For them alone a position fix
        // starts and the daily picture is asked for.
        const bool approved = std::string(c.screen) == "StartViewController";
        EXPECT_EQ(w.app.location->startCount(), approved ? 1 : 0) << "only an approved courier's list refreshes";
        EXPECT_EQ(w.pending(HallWorld::kPicture), approved);
        EXPECT_TRUE(w.toasts().empty());
    }
}

// A refusal (20012) and a failed request both show the same error toast and keep the hall until
// 1.0 seconds. At 1.1 seconds the login screen shows.
TEST(HallSession, ARefusedOrFailedCheckLeadsToLoginAfterExactlyOnePointOneSeconds) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "request failed" : "code 20012");
        HallWorld w;
        if (fails) w.fail(HallWorld::kCheckUser);
        else w.answer(HallWorld::kCheckUser, {{"code", 20012}, {"msg", "token过期"}});
        EXPECT_THAT(w.toasts(), ElementsAre("您的登录信息已失效，请重新登录"));
        EXPECT_THAT(w.app.toastIcons(), ElementsAre("ProgressHUD.bundle/error.png"));
        w.app.advance(1.0);
        EXPECT_EQ(visibleClass(w), "StartViewController");
        w.app.advance(0.1);
        EXPECT_EQ(visibleClass(w), "LoginViewController");
        // Going to login does not clear the stored sign.
        EXPECT_EQ(w.app.session().userSign(), "sign-7") << "the stored session is left as it is";
    }
}

// Without a session no check is sent, for old and new system versions alike, and no overlay is
// left behind.
TEST(HallSession, WithoutAStoredTokenTheLoginScreenComesAtOnceFreeToUse) {
    for (const char* version : {"9.3", "7.1"}) {
        SCOPED_TRACE(version);
        HallWorld::Options options;
        options.session.reset();
        options.systemVersion = version;
        HallWorld w(options);
        EXPECT_EQ(visibleClass(w), "LoginViewController");
        EXPECT_TRUE(w.app.requestsTo(HallWorld::kCheckUser).empty());
        EXPECT_TRUE(w.toasts().empty());
        EXPECT_TRUE(w.app.busyTexts().empty()) << "the hall's busy overlay does not stay over the login screen";
    }
}

// Offline the hall only shows the network toast: no check, no overlay, and the courier stays in
// the hall.
TEST(HallSession, OfflineAppearanceChecksNothing) {
    HallWorld::Options options = HallWorld::defaultOptions();
    options.network = platform::NetworkStatus::NotReachable;
    HallWorld w(options);
    EXPECT_THAT(w.toasts(), ElementsAre("请检测您的网络连接"));
    EXPECT_TRUE(w.app.requestsTo(HallWorld::kCheckUser).empty());
    EXPECT_TRUE(w.app.busyTexts().empty());
    EXPECT_EQ(visibleClass(w), "StartViewController");
}

TEST(HallSession, SystemVersionDecidesWhenTheBusyOverlayShows) {
    struct Case {
        const char* version;
        bool online;
        bool overlay;
    };
    // 7.0 to 8.0 show it once the hall has appeared, network or not; the others as it appears,
    // only with the network up.
    const Case cases[] = {{"7.0", false, true}, {"7.1.2", true, true}, {"8.0", false, true},
                          {"8.4", false, false}, {"8.4", true, true}, {"6.1", false, false},
                          {"9.3", false, false},  {"9.3", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.online ? " online" : " offline"));
        HallWorld::Options options = HallWorld::defaultOptions();
        options.systemVersion = c.version;
        options.network = c.online ? platform::NetworkStatus::ReachableViaWiFi : platform::NetworkStatus::NotReachable;
        HallWorld w(options);
        // Each case expects either exactly the one refresh text or no overlay at all.
        EXPECT_EQ(w.app.busyTexts(), c.overlay ? std::vector<std::string>{"正在刷新列表"} : std::vector<std::string>{});
    }
}

// Away to the message centre and back: the hall appears again.
void reappear(HallWorld& w) {
    // The busy overlay of the appearance takes every touch until the session check has answered.
    if (w.pending(HallWorld::kCheckUser)) w.approve();
    ASSERT_TRUE(w.ui.tapRightBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    // Checking that the message centre is really on top makes sure the pop returns to the hall and
    // makes it appear again.
    ASSERT_EQ(visibleClass(w), "MsgCenterViewController");
    w.app.centerNav()->popViewControllerAnimated(false);
    w.app.settle();
}

TEST(HallSession, PushTokenStepsOnEachAppearance) {
    HallWorld w;
    // handedOver counts the hand-overs made so far, so the checks below only measure what each
    // appearance adds.
    platform::Application::sharedApplication()->deliverDeviceToken({0x01, 0xab});
    const auto handedOver = w.app.push->deviceTokens().size();

    // The push service has not registered yet: the device token is handed over again and no push
    // id can be uploaded.
    reappear(w);
    // The first reappearance hands the token over once more, and with no client id there is
    // nothing to upload.
    EXPECT_EQ(w.app.push->deviceTokens().size(), handedOver + 1);
    EXPECT_TRUE(w.app.requestsTo(HallWorld::kPushToken).empty());

    // Once a client id exists, the next appearance uploads it with user 7 and does not hand the
    // token over again, so the count stays at handedOver + 1.
    w.app.registerPushClient("client-1");
    reappear(w);
    EXPECT_EQ(w.app.push->deviceTokens().size(), handedOver + 1);
    auto uploads = w.app.requestsTo(HallWorld::kPushToken);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].field("user_push_token"), "client-1");
    EXPECT_EQ(uploads[0].field("user_id"), "7");
    EXPECT_EQ(w.app.delegate->currentNav(), w.app.centerNav());
    // Three checks: the first appearance and the two returns from the message centre.
    EXPECT_EQ(w.app.requestsTo(HallWorld::kCheckUser).size(), 3u) << "every appearance checks the session";
}

TEST(HallSession, LeftBarButtonOpensAndClosesTheMenu) {
    HallWorld w;
    auto drawer = w.app.drawer();
    // Until the session check is answered the bar button cannot be tapped, so approval must come
    // before the menu opens.
    EXPECT_FALSE(w.ui.tapLeftBarButton()) << "the busy overlay takes the touch";
    w.approve();
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(1.0);
    EXPECT_EQ(drawer->openSide(), platform::DrawerSide::Left);
    // Pressing the button while the left drawer is open closes it again.
    w.hall()->leftDrawerButtonPress();
    w.app.advance(1.0);
    EXPECT_EQ(drawer->openSide(), platform::DrawerSide::None);
}
