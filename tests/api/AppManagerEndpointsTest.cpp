/*
 * Table-driven tests of the API client's endpoints. Each row holds a client call, the URL and form
 * fields it should POST, its busy-overlay hint, and whether it runs the location-services check.
 * The main test replays every row in a fresh ApiWorld with a logged-in session and stored
 * coordinates. It checks the single request the scripted client caught and the overlays shown,
 * then answers with code 10000 and checks the callback ran once and the hint is gone. Further
 * tests cover calls refused without a courier id, default coordinates, sending an SMS code while
 * offline, the location-permission answer and the md5 helper.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "api/AppManager.h"
#include "platform/geo/LocationPermission.h"
#include "session/UserInformationManager.h"
#include "tests/api/ApiWorld.h"

using platform::Json;
using api_test::ApiWorld;

namespace {

using Call = std::function<bool(AppManager&, AppManager::CallBack)>;
using Fields = std::map<std::string, std::string>;

// One endpoint's expected request. When checksLocation is set, the main test expects a location
// toast, because services are off there.
struct Row {
    const char* name;
    Call call;
    std::string url;
    Fields fields;
    std::optional<std::string> hint;  // the busy overlay's text
    bool checksLocation;
};

// M and O end with a slash, so a path given as "/Home/..." yields a double slash and one given as
// "Home/..." a single one. The URL is compared exactly, so each row spells out what the client
// builds.
const std::string M = ApiWorld::kMainBase;   // "http://127.0.0.1:8080/main/"
const std::string O = ApiWorld::kOrderBase;  // "http://127.0.0.1:8080/order/"
// The session values of the main test; rows expect these strings verbatim in user_id, latitude,
// longitude and the related fields.
const std::string ID = "1024";
const std::string LAT = "30.123456";
const std::string LNG = "104.654321";

// Every endpoint: URL (with its one or two slashes after the base), form fields, hint and whether the
// location-services check runs. The session holds ID, token "sign-abc", LAT/LNG and users_id 77.
std::vector<Row> rows() {
    using CB = AppManager::CallBack;
    // Worked cases. "day order" sends page "0" though no page is passed. "position zero" sends "0"
    // for both coordinates. Model 1 posts to register and model 7 to resetpassword with the same
    // fields. "comment" takes user_id from its argument "55", not from the session. "address book"
    // takes users_id 77 from the logged-in record and sends empty os, version and randmacid.
    return {
        {"version check", [](AppManager& a, CB cb) { return a.checkIfHasNewVersion(cb); },
         M + "/Home/Index/versionCheck", {{"app_type", "1"}, {"phone_type", "2"}}, std::nullopt, false},
        {"guide", [](AppManager& a, CB cb) { return a.loadGuildWithCallBack(cb); },
         M + "/Home/Index/course", {}, "正在获取指南", false},
        {"homepage image", [](AppManager& a, CB cb) { return a.loadHomepageImageWithCallBack(cb); },
         M + "/Home/Index/firstSlides", {{"app_type", "1"}, {"user_terminal", "1"}}, std::nullopt, false},
        {"vault", [](AppManager& a, CB cb) { return a.getVaultDataWithCallBack(cb); },
         M + "/Home/Vault/index", {{"user_id", ID}}, "正在访问金库", false},
        {"vault day", [](AppManager& a, CB cb) { return a.getVaultDayWithPage(2, 20, cb); },
         M + "/Home/Vault/day", {{"user_id", ID}, {"page", "2"}, {"perpage", "20"}}, "正在请求数据", false},
        {"day order", [](AppManager& a, CB cb) { return a.getDayOrderWithTime(1772380800, 12, cb); },
         M + "/Home/Vault/day_order", {{"user_id", ID}, {"page", "0"}, {"time", "1772380800"}, {"perpage", "12"}},
         "正在读取数据", false},
        {"month margin", [](AppManager& a, CB cb) { return a.getMonthMarginWithPage(1, 10, cb); },
         M + "/Home/Vault/month", {{"user_id", ID}, {"page", "1"}, {"perpage", "10"}}, "正在请求数据", false},
        {"position", [](AppManager& a, CB cb) { return a.changeGPSWithCallBack(cb); },
         M + "/UserCenter/Index/location",
         {{"user_id", ID}, {"user_longitude", LNG}, {"user_latitude", LAT}, {"app_type", "1"}}, std::nullopt, false},
        {"position zero", [](AppManager& a, CB cb) { return a.changeGPS0WithCallBack(cb); },
         M + "/UserCenter/Index/location",
         {{"user_id", ID}, {"user_longitude", "0"}, {"user_latitude", "0"}, {"app_type", "1"}}, std::nullopt, false},
        {"sign in", [](AppManager& a, CB cb) { return a.signWithCallBack(cb); },
         M + "/Users/User/signin", {{"user_id", ID}, {"app_type", "1"}}, "正在签到", false},
        {"profile", [](AppManager& a, CB cb) { return a.submitMyInfo("李四", cb); },
         M + "/UserCenter/Index/addServerInfo",
         {{"user_id", ID}, {"user_name", "李四"}, {"app_type", "1"}, {"user_terminal", "0"}}, "正在提交审核资料", false},
        {"password login", [](AppManager& a, CB cb) { return a.loginWithUser("13800000000", "pw&=", 1, cb); },
         M + "/UserCenter/Index/loginpwd",
         {{"user_account", "13800000000"}, {"user_terminal", "0"}, {"user_password", "pw&="}, {"app_version", "2.3.1"}},
         "正在登录", true},
        {"sms login", [](AppManager& a, CB cb) { return a.loginWithUser("13800000000", "123456", 0, cb); },
         M + "/UserCenter/Index/login",
         {{"user_account", "13800000000"}, {"user_terminal", "0"}, {"msg_code", "123456"}, {"app_version", "2.3.1"}},
         "正在登录", true},
        {"register (model 1)", [](AppManager& a, CB cb) { return a.resetOrRegisterWithUser("u", "c", "p", 1, cb); },
         M + "/UserCenter/Index/register",
         {{"user_account", "u"}, {"msg_code", "c"}, {"user_password", "p"}, {"app_version", "2.3.1"},
          {"user_terminal", "0"}},
         "正在注册", false},
        {"reset (model 7)", [](AppManager& a, CB cb) { return a.resetOrRegisterWithUser("u", "c", "p", 7, cb); },
         M + "/UserCenter/Index/resetpassword",
         {{"user_account", "u"}, {"msg_code", "c"}, {"user_password", "p"}, {"app_version", "2.3.1"},
          {"user_terminal", "0"}},
         "正在重置", false},
        {"register", [](AppManager& a, CB cb) { return a.registerWithPhone("13900000000", "4321", "pw", cb); },
         M + "/UserCenter/Index/register",
         {{"user_account", "13900000000"}, {"msg_code", "4321"}, {"user_password", "pw"}, {"app_version", "2.3.1"},
          {"user_terminal", "0"}},
         "正在注册", false},
        {"reset password", [](AppManager& a, CB cb) { return a.resetPasswordWithUser("13900000000", "4321", "pw", cb); },
         M + "/UserCenter/Index/resetpassword",
         {{"user_account", "13900000000"}, {"msg_code", "4321"}, {"user_password", "pw"}, {"app_version", "2.3.1"},
          {"user_terminal", "0"}},
         "正在重置", false},
        {"session check", [](AppManager& a, CB cb) { return a.checkUserWithCallBack(cb); },
         M + "/UserCenter/Index/checkUser", {{"user_id", ID}, {"server_token", "sign-abc"}, {"app_type", "1"}},
         std::nullopt, true},
        {"push token", [](AppManager& a, CB cb) { return a.changeDeviceToken("cid-9", cb); },
         M + "/UserCenter/Index/pushtoken",
         {{"user_id", ID}, {"user_push_token", "cid-9"}, {"app_type", "1"}, {"user_terminal", "0"}}, std::nullopt,
         false},
        {"sms code", [](AppManager& a, CB cb) { return a.getSmsCode("13800000000", 2, 1, cb); },
         M + "/UserCenter/Index/sendSMSCode",
         {{"user_account", "13800000000"}, {"app_type", "1"}, {"scene_type", "2"}, {"sms_type", "1"}},
         "正在获取验证码", true},
        {"invitation code", [](AppManager& a, CB cb) { return a.enterCode("INV 1", cb); },
         M + "/Users/User/couponExchange", {{"invite_code", "INV 1"}, {"user_id", ID}, {"type", "2"}},
         "正在检测兑换码", true},
        {"order status", [](AppManager& a, CB cb) { return a.getOrderStatus("O-1", cb); },
         O + "/Home/ServerOrder/viewOrder", {{"order_id", "O-1"}, {"user_id", ID}}, "正在查询订单资料", true},
        {"order hall", [](AppManager& a, CB cb) { return a.getOrderHallList("0", cb); },
         O + "/Home/ServerOrder/listOrderLobbyMaxThree",
         {{"page", "0"}, {"version", "2.3.1"}, {"user_id", ID}, {"latitude", LAT}, {"longitude", LNG}}, std::nullopt,
         true},
        {"far-away orders", [](AppManager& a, CB cb) { return a.getOrderListForLongDistance("1", cb); },
         M + "Home/ServerOrder/listOrderLobbyMinThree",
         {{"page", "1"}, {"version", "2.3.1"}, {"user_id", ID}, {"latitude", LAT}, {"longitude", LNG}}, std::nullopt,
         true},
        {"grab", [](AppManager& a, CB cb) { return a.submitOrder("O-1", "1.52", cb); },
         M + "/Home/Ordergrab/service_grab", {{"user_id", ID}, {"order_id", "O-1"}, {"distance", "1.52"}}, "正在抢单",
         true},
        {"added order", [](AppManager& a, CB cb) { return a.DoAddedOrder("O-1", "3", cb); },
         O + "/Order/single_do", {{"user_id", ID}, {"order_id", "O-1"}, {"status", "3"}}, "正在提交", true},
        {"arrive", [](AppManager& a, CB cb) { return a.arrive("O-1", cb); },
         M + "/Home/OrderExtend/to_store", {{"store_lat", LAT}, {"store_lng", LNG}, {"order_id", "O-1"}}, "正在签到",
         true},
        {"finish", [](AppManager& a, CB cb) { return a.FinishOrder("O-1", cb); },
         M + "Home/Order/order_finish",
         {{"status", "2"}, {"order_id", "O-1"}, {"finish_lat", LAT}, {"finish_lng", LNG}}, "正在结算", true},
        {"feedback", [](AppManager& a, CB cb) { return a.submitFeedBack("很好 100%", cb); },
         M + "/UserCenter/Index/addAdvice", {{"user_id", ID}, {"content", "很好 100%"}, {"app_type", "1"}}, "正在提交",
         true},
        {"comment", [](AppManager& a, CB cb) { return a.addComment("55", "I-1", "5", cb); },
         M + "/Home/OrderMoldova/publishScore", {{"user_id", "55"}, {"issue_id", "I-1"}, {"score", "5"}}, "正在提交",
         true},
        {"messages, hinted", [](AppManager& a, CB cb) { return a.getMsgCenterListPage("0", cb, true); },
         M + "/Home/Notice/lists", {{"page", "0"}, {"notice_type", "1"}}, "正在读取消息", true},
        {"messages, flag clear", [](AppManager& a, CB cb) { return a.getMsgCenterListPage("2", cb, false); },
         M + "/Home/Notice/lists", {{"page", "2"}, {"notice_type", "1"}}, std::nullopt, true},
        {"messages", [](AppManager& a, CB cb) { return a.getMsgCenterListPage("3", cb); },
         M + "/Home/Notice/lists", {{"page", "3"}, {"notice_type", "1"}}, std::nullopt, true},
        {"message detail", [](AppManager& a, CB cb) { return a.getMsgCenterDetail("9", cb); },
         M + "/Home/Notice/views", {{"id", "9"}}, "正在读取消息详情", true},
        {"help list", [](AppManager& a, CB cb) { return a.getHelpCenterListPage("0", cb); },
         M + "/Home/Index/helpCategory", {{"page", "0"}}, "正在读取帮助列表", true},
        {"help detail", [](AppManager& a, CB cb) { return a.getHelCenterDetail("3", cb); },
         M + "/Home/Index/help", {{"id", "3"}}, "正在读取帮助详情", true},
        {"equipment", [](AppManager& a, CB cb) { return a.getEquipmentPage("0", cb); },
         M + "/Home/Equipment/index", {{"user_id", ID}, {"page", "0"}}, "正在读取装备列表", true},
        {"buy equipment", [](AppManager& a, CB cb) { return a.buyEquipment("E-2", cb); },
         M + "/Home/Equipment/exchange", {{"user_id", ID}, {"id", "E-2"}}, "正在兑换装备", true},
        {"my orders", [](AppManager& a, CB cb) { return a.getMyIssueListPage("1", cb); },
         M + "/UserCenter/Index/listServerOrder", {{"user_id", ID}, {"page", "1"}}, "正在获取订单列表", false},
        {"address book",
         [](AppManager& a, CB cb) { return a.addAdressBook("王五", "13700000000", "高新区", "天府大道1号", "家", cb); },
         M + "/Home/Address/add",
         // sign = md5("sig-prefix1" + version "" + os "" + timestamp + machine id "")
         {{"users_id", "77"}, {"name", "王五"}, {"phone", "13700000000"}, {"areas", "高新区"},
          {"address", "天府大道1号"}, {"tag", "家"}, {"os", ""}, {"version", ""}, {"timestamp", "1772413200"},
          {"randmacid", ""}, {"sign", "2ee2c1d357e88b19267b7d684a4c9054"}},
         "正在添加地址", false},
        {"coupon", [](AppManager& a, CB cb) { return a.chooseCoupon("O-1", "C-1", "5.00", cb); },
         M + "/Home/OrderMoldova/publishChooseCoupon", {{"order_id", "O-1"}, {"coupon_id", "C-1"},
         {"coupon_price", "5.00"}}, "正在提交", true},
        {"unread messages", [](AppManager& a, CB cb) { return a.getUnreadMessagesWithSystemID("m-1", cb); },
         M + "Message/unread_message", {{"user_id", ID}, {"mid", "m-1"}}, std::nullopt, false},
    };
}

// Flattens the caught fields into a map. A repeated name keeps only its last value, which is why
// the test also compares field counts.
Fields fieldsOf(const testing_support::ScriptedHttpClient::Request& request) {
    Fields fields;
    for (const auto& [name, value] : request.fields) fields[name] = value;
    return fields;
}

}  // namespace

// Location services are off, so each endpoint that runs the check leaves "请打开定位服务" behind;
// every request still goes out.
TEST(AppManagerEndpoints, EveryEndpointPostsItsUrlFieldsAndHint) {
    // Each row gets its own world, so the request count, overlays and toasts of one row never
    // reach the next.
    for (const auto& row : rows()) {
        SCOPED_TRACE(row.name);
        ApiWorld world;
        world.logIn(ID, "sign-abc", Json{{"users_id", 77}, {"user_name", "张三"}});
        UserInformationManager::shardUIManager()->setCurrentLatitude(LAT);
        UserInformationManager::shardUIManager()->setCurrentLongitude(LNG);
        // With location services off, a row that runs the check shows a toast but still sends its
        // request.
        platform::LocationPermission::shared().setServicesEnabled(false);

        int calls = 0;
        // The call returns true once its request has gone out.
        EXPECT_TRUE(row.call(*world.client, [&](const platform::HttpError*, const Json*) { ++calls; }));
        ASSERT_EQ(world.http->count(), 1u);
        const auto& sent = world.http->last();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, row.url);
        EXPECT_EQ(sent.fields.size(), row.fields.size()) << sent.body;  // no field twice
        EXPECT_EQ(fieldsOf(sent), row.fields) << sent.body;
        EXPECT_EQ(sent.request.header("Content-Type"), "application/x-www-form-urlencoded");

        std::vector<std::string> busy = world.busyOverlayTexts();
        // A row with a hint shows exactly that one busy overlay; a row without one shows none.
        EXPECT_EQ(busy, row.hint ? std::vector<std::string>{*row.hint} : std::vector<std::string>{});
        std::vector<std::string> expectedToasts;
        if (row.checksLocation) expectedToasts.push_back("请打开定位服务");
        EXPECT_EQ(world.toastTexts(), expectedToasts);

        world.http->replyLastJson({{"code", 10000}});
        // advance(0) lets the main loop deliver the reply to the callback.
        world.advance(0);
        EXPECT_EQ(calls, 1);
        // The reply hides the hint; a fading overlay no longer counts as shown.
        EXPECT_TRUE(world.busyOverlayTexts().empty());
    }
}

// The three requests that need a courier id send nothing and call nobody back without one; the order
// lists still run their location check.
TEST(AppManagerEndpoints, RequestsThatNeedACourierIdStaySilentWithoutOne) {
    struct Case {
        const char* name;
        Call call;
        std::optional<std::string> storedId;
        bool locationToast;
    };
    // nullopt means logged out, and an empty id is refused the same way. The two order lists run
    // their location check, and so show the toast, before refusing; the unread-messages call does
    // not.
    const Case cases[] = {
        {"hall, logged out", [](AppManager& a, AppManager::CallBack cb) { return a.getOrderHallList("0", cb); },
         std::nullopt, true},
        {"far away, logged out",
         [](AppManager& a, AppManager::CallBack cb) { return a.getOrderListForLongDistance("0", cb); }, std::nullopt,
         true},
        {"unread, logged out",
         [](AppManager& a, AppManager::CallBack cb) { return a.getUnreadMessagesWithSystemID("1", cb); },
         std::nullopt, false},
        {"unread, empty id",
         [](AppManager& a, AppManager::CallBack cb) { return a.getUnreadMessagesWithSystemID("1", cb); },
         std::string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ApiWorld world;
        UserInformationManager::shardUIManager()->setUserID(c.storedId);
        platform::LocationPermission::shared().setServicesEnabled(false);
        int calls = 0;
        // Without an id the call returns false.
        EXPECT_FALSE(c.call(*world.client, [&](const platform::HttpError*, const Json*) { ++calls; }));
        EXPECT_EQ(world.toastTexts().size(), c.locationToast ? 1u : 0u);
        // Sixty seconds pass so that any late request or callback would show up below.
        world.advance(60);
        EXPECT_EQ(world.http->count(), 0u);
        EXPECT_EQ(calls, 0);
    }
}

TEST(AppManagerEndpoints, OrderHallBeforeAnyFixSendsTheDefaultCoordinates) {
    ApiWorld world;
    // Restoring with no fix stored leaves the defaults 30.67 and 104.06, which the request then
    // carries.
    UserInformationManager::shardUIManager()->restoreCoordinates();
    UserInformationManager::shardUIManager()->setUserID("8");
    // A null callback is accepted, and the request is still sent.
    EXPECT_TRUE(world.client->getOrderHallList("0", nullptr));
    EXPECT_EQ(world.http->last().field("latitude"), "30.67");
    EXPECT_EQ(world.http->last().field("longitude"), "104.06");
    EXPECT_TRUE(world.toastTexts().empty());  // location services on: no toast
}

TEST(AppManagerEndpoints, SmsCodeWhileOfflineReturnsFalseAndShowsTheOfflineToast) {
    ApiWorld world;
    // advance(0) lets the status change reach the client before the call.
    world.reachability->setStatus(platform::NetworkStatus::NotReachable);
    world.advance(0);
    int calls = 0;
    // Offline, the call returns false before any request is sent or busy overlay is shown, and
    // only the offline toast appears.
    EXPECT_FALSE(world.client->getSmsCode("13800000000", 1, 1, [&](auto, auto) { ++calls; }));
    EXPECT_EQ(world.http->count(), 0u);
    EXPECT_EQ(world.toastTexts(), std::vector<std::string>{"请检测您的网络连接"});
    EXPECT_TRUE(world.busyOverlayTexts().empty());
    world.advance(60);
    EXPECT_EQ(calls, 0);
}

TEST(AppManagerEndpoints, LocationCheckAnswersOnlyWhenServicesAreOnAndTheAppIsAuthorised) {
    using platform::AuthorizationStatus;
    struct Case {
        bool enabled;
        AuthorizationStatus status;
        bool answer;
        bool toast;
    };
    // The answer is true only with services on and an Authorized status; any other status gives
    // false without a toast. Services off gives false with a toast whatever the status.
    const Case cases[] = {
        {true, AuthorizationStatus::AuthorizedAlways, true, false},
        {true, AuthorizationStatus::AuthorizedWhenInUse, true, false},
        {true, AuthorizationStatus::Denied, false, false},
        {true, AuthorizationStatus::Restricted, false, false},
        {true, AuthorizationStatus::NotDetermined, false, false},
        {false, AuthorizationStatus::AuthorizedAlways, false, true},
    };
    for (const auto& c : cases) {
        ApiWorld world;
        platform::LocationPermission::shared().setServicesEnabled(c.enabled);
        platform::LocationPermission::shared().setAuthorizationStatus(c.status);
        EXPECT_EQ(world.client->checkLocationServicesEnabled(), c.answer) << static_cast<int>(c.status);
        EXPECT_EQ(world.toastTexts().size(), c.toast ? 1u : 0u);
        // The toast is still shown at 2.9 s and is gone by 3.0 s.
        world.advance(2.9);
        EXPECT_EQ(world.toastTexts().size(), c.toast ? 1u : 0u);
        world.advance(0.1);
        EXPECT_TRUE(world.toastTexts().empty());
    }
}

// Hashes the UTF-8 bytes, so "中" is three bytes in, and the result is 32 lower-case hex digits.
TEST(AppManagerEndpoints, Md5IsLowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(AppManager::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(AppManager::md5("中"), "aed1dfbc31703955e64806b799b67645");
}
