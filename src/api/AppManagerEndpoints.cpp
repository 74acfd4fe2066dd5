/*
 * Sends each API request as a form POST. Every endpoint method picks a row of the Endpoint table,
 * builds its form from its arguments, the client constants and the stored session, and hands both
 * to send. send runs the location-services check when the row asks for it and ignores the result,
 * picks the main or order base address from Settings, fills in the path format, and posts through
 * WKRequestBase with or without the row's busy hint. The two order lists and the unread-message
 * count return false early without a usable courier id, and the address-book request adds an MD5
 * signature over some of its fields.
 */
#include "api/AppManager.h"

#include <string_view>

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "session/UserInformationManager.h"

using platform::FormFields;

namespace {

// Chooses which Settings base address a path is joined to: main gives mainApiBase, and order gives
// orderApiBase.
enum class Host { main, order };

// One endpoint of the API: where it lives and how it is presented. The path formats are the
// server's, slashes and all: most put "/" after the base address (which ends in "/" itself), three
// do not. A second "%@" takes the action name.
struct Endpoint {
    // Filled in by platform::format with the base address first; for the three rows with a second
    // placeholder, the action from Send fills it.
    const char* pathFormat;
    Host host;
    // The hint is shown only when the call also asks for one; the two-argument
    // getMsgCenterListPage never does.
    const char* hint;     // busy overlay and failure toast; nullptr for none
    bool checksLocation;  // runs the location-services check first (the request goes out anyway)
};

// clang-format off
//                                       path format                                   host         hint                 location check
constexpr Endpoint kVersionCheck        {"%@/Home/Index/versionCheck",                 Host::main,  nullptr,             false};
constexpr Endpoint kGuide               {"%@/Home/Index/course",                       Host::main,  "正在获取指南",       false};
constexpr Endpoint kHomepageImage       {"%@/Home/Index/firstSlides",                  Host::main,  nullptr,             false};
constexpr Endpoint kVault               {"%@/Home/Vault/index",                        Host::main,  "正在访问金库",       false};
constexpr Endpoint kVaultDay            {"%@/Home/Vault/day",                          Host::main,  "正在请求数据",       false};
constexpr Endpoint kDayOrder            {"%@/Home/Vault/day_order",                    Host::main,  "正在读取数据",       false};
constexpr Endpoint kMonthMargin         {"%@/Home/Vault/month",                        Host::main,  "正在请求数据",       false};
constexpr Endpoint kLocation            {"%@/UserCenter/Index/location",               Host::main,  nullptr,             false};
constexpr Endpoint kSignIn              {"%@/Users/User/signin",                       Host::main,  "正在签到",           false};
constexpr Endpoint kServerInfo          {"%@/UserCenter/Index/addServerInfo",          Host::main,  "正在提交审核资料",   false};
// kLogin, kRegister and kResetPassword share one path format and differ only in hint and location
// check; the action passed to send picks the real path, so the row chosen only decides how the
// request is presented.
constexpr Endpoint kLogin               {"%@/UserCenter/Index/%@",                     Host::main,  "正在登录",           true};
constexpr Endpoint kRegister            {"%@/UserCenter/Index/%@",                     Host::main,  "正在注册",           false};
constexpr Endpoint kResetPassword       {"%@/UserCenter/Index/%@",                     Host::main,  "正在重置",           false};
constexpr Endpoint kCheckUser           {"%@/UserCenter/Index/checkUser",              Host::main,  nullptr,             true};
constexpr Endpoint kPushToken           {"%@/UserCenter/Index/pushtoken",              Host::main,  nullptr,             false};
constexpr Endpoint kSmsCode             {"%@/UserCenter/Index/sendSMSCode",            Host::main,  "正在获取验证码",     true};
constexpr Endpoint kCouponExchange      {"%@/Users/User/couponExchange",               Host::main,  "正在检测兑换码",     true};
// Only kViewOrder, kOrderHall and kAddedOrder go to the order base; kLongDistance, the other lobby
// list, goes to the main one.
constexpr Endpoint kViewOrder           {"%@/Home/ServerOrder/viewOrder",              Host::order, "正在查询订单资料",   true};
constexpr Endpoint kOrderHall           {"%@/Home/ServerOrder/listOrderLobbyMaxThree", Host::order, nullptr,             true};
constexpr Endpoint kLongDistance        {"%@Home/ServerOrder/listOrderLobbyMinThree",  Host::main,  nullptr,             true};
constexpr Endpoint kGrab                {"%@/Home/Ordergrab/service_grab",             Host::main,  "正在抢单",           true};
constexpr Endpoint kAddedOrder          {"%@/Order/single_do",                         Host::order, "正在提交",           true};
constexpr Endpoint kArrive              {"%@/Home/OrderExtend/to_store",               Host::main,  "正在签到",           true};
constexpr Endpoint kFinish              {"%@Home/Order/order_finish",                  Host::main,  "正在结算",           true};
constexpr Endpoint kFeedback            {"%@/UserCenter/Index/addAdvice",              Host::main,  "正在提交",           true};
constexpr Endpoint kComment             {"%@/Home/OrderMoldova/publishScore",          Host::main,  "正在提交",           true};
constexpr Endpoint kNoticeList          {"%@/Home/Notice/lists",                       Host::main,  "正在读取消息",       true};
constexpr Endpoint kNoticeDetail        {"%@/Home/Notice/views",                       Host::main,  "正在读取消息详情",   true};
constexpr Endpoint kHelpList            {"%@/Home/Index/helpCategory",                 Host::main,  "正在读取帮助列表",   true};
constexpr Endpoint kHelpDetail          {"%@/Home/Index/help",                         Host::main,  "正在读取帮助详情",   true};
constexpr Endpoint kEquipmentList       {"%@/Home/Equipment/index",                    Host::main,  "正在读取装备列表",   true};
constexpr Endpoint kEquipmentExchange   {"%@/Home/Equipment/exchange",                 Host::main,  "正在兑换装备",       true};
constexpr Endpoint kMyOrders            {"%@/UserCenter/Index/listServerOrder",        Host::main,  "正在获取订单列表",   false};
constexpr Endpoint kAddressBook         {"%@/Home/Address/add",                        Host::main,  "正在添加地址",       false};
constexpr Endpoint kChooseCoupon        {"%@/Home/OrderMoldova/publishChooseCoupon",   Host::main,  "正在提交",           true};
constexpr Endpoint kUnreadMessages      {"%@Message/unread_message",                   Host::main,  nullptr,             false};
// clang-format on

// Client constants the server expects.
constexpr const char* kAppType = "1";
// kPhoneType goes only to the version check; user_terminal is "0" everywhere except the
// homepage-image request, which sends "1".
constexpr const char* kPhoneType = "2";
constexpr const char* kUserTerminal = "0";
constexpr const char* kHomepageUserTerminal = "1";
// The version text, read once at static initialisation and sent with logins, registrations,
// password resets and both order lists.
const std::string kVersion = platform::BundleInfo::versionText;

std::shared_ptr<UserInformationManager> session() { return UserInformationManager::shardUIManager(); }

// Session values as the forms carry them. The endpoints that read them are used only while a courier
// is logged in; a value missing all the same goes out as an empty text rather than failing the call.
std::string courierId() { return session()->userID().value_or(""); }
// These are the session's last stored position as text, not a fresh fix; arrive and FinishOrder
// send them as the store and finish coordinates.
std::string latitude() { return session()->currentLatitude().value_or(""); }
std::string longitude() { return session()->currentLongitude().value_or(""); }

// For example, 20 gives "20"; used for the paging and time values, which the forms carry as text.
std::string unsignedText(unsigned long number) { return platform::format("%lu", number); }

// The defaults suit every row without a second placeholder: no action, and the row's hint shown.
struct Send {
    std::string_view action = {};  // the second "%@" of the path format
    bool withHint = true;
};

bool send(AppManager& client, const Endpoint& endpoint, const FormFields& form, AppManager::CallBack callBack,
          Send options = {}) {
    if (endpoint.checksLocation) client.checkLocationServicesEnabled();
    auto settings = platform::Settings::current();
    const std::string& base = endpoint.host == Host::main ? settings->mainApiBase : settings->orderApiBase;
    // For kLogin with action "loginpwd" this gives the main base followed by
    // "/UserCenter/Index/loginpwd".
    std::string url = platform::format(endpoint.pathFormat, base, options.action);
    // Both conditions are needed: rows with a nullptr hint never show an overlay, and withHint
    // false silences a row that has one.
    if (endpoint.hint && options.withHint) {
        return WKRequestBase::sendPostWithUrl(url, form, std::move(callBack), std::string(endpoint.hint));
    }
    return WKRequestBase::sendPostWithUrl(url, form, std::move(callBack));
}

}  // namespace

bool AppManager::checkIfHasNewVersion(CallBack callBack) {
    // The form uses no session values, so the version check can run before any login.
    return send(*this, kVersionCheck, {{"app_type", kAppType}, {"phone_type", kPhoneType}}, std::move(callBack));
}

// Sends an empty form; only its path and hint set this request apart.
bool AppManager::loadGuildWithCallBack(CallBack callBack) {
    return send(*this, kGuide, {}, std::move(callBack));
}

bool AppManager::loadHomepageImageWithCallBack(CallBack callBack) {
    return send(*this, kHomepageImage, {{"app_type", kAppType}, {"user_terminal", kHomepageUserTerminal}},
                std::move(callBack));
}

bool AppManager::getVaultDataWithCallBack(CallBack callBack) {
    return send(*this, kVault, {{"user_id", courierId()}}, std::move(callBack));
}

bool AppManager::getVaultDayWithPage(unsigned long page, unsigned long pageCount, CallBack callBack) {
    return send(*this, kVaultDay,
                {{"user_id", courierId()}, {"page", unsignedText(page)}, {"perpage", unsignedText(pageCount)}},
                std::move(callBack));
}

bool AppManager::getDayOrderWithTime(unsigned long time, unsigned long pageCount, CallBack callBack) {
    // The page is always "0" here; pageCount and time go in as unsigned decimal text, so a
    // pageCount of 50 becomes "50".
    return send(*this, kDayOrder,
                {{"user_id", courierId()}, {"page", "0"}, {"time", unsignedText(time)},
                 {"perpage", unsignedText(pageCount)}},
                std::move(callBack));
}

bool AppManager::getMonthMarginWithPage(unsigned long page, unsigned long pageCount, CallBack callback) {
    return send(*this, kMonthMargin,
                {{"user_id", courierId()}, {"page", unsignedText(page)}, {"perpage", unsignedText(pageCount)}},
                std::move(callback));
}

// Sends the session's stored coordinates, while changeGPS0WithCallBack sends "0" for both to the
// same endpoint; nothing here checks for a stored id, so a missing one goes out as an empty
// user_id.
bool AppManager::changeGPSWithCallBack(CallBack callBack) {
    return send(*this, kLocation,
                {{"user_id", courierId()}, {"user_longitude", longitude()}, {"user_latitude", latitude()},
                 {"app_type", kAppType}},
                std::move(callBack));
}

bool AppManager::changeGPS0WithCallBack(CallBack callBack) {
    return send(*this, kLocation,
                {{"user_id", courierId()}, {"user_longitude", "0"}, {"user_latitude", "0"}, {"app_type", kAppType}},
                std::move(callBack));
}

bool AppManager::signWithCallBack(CallBack callBack) {
    return send(*this, kSignIn, {{"user_id", courierId()}, {"app_type", kAppType}}, std::move(callBack));
}

bool AppManager::submitMyInfo(const std::string& name, CallBack callBack) {
    return send(*this, kServerInfo,
                {{"user_id", courierId()}, {"user_name", name}, {"app_type", kAppType},
                 {"user_terminal", kUserTerminal}},
                std::move(callBack));
}

bool AppManager::loginWithUser(const std::string& user, const std::string& password, long loginModel,
                               CallBack callBack) {
    // The one password argument goes under msg_code for an SMS login and under user_password
    // otherwise, so callers put the SMS code in that slot.
    const bool bySmsCode = loginModel == 0;
    return send(*this, kLogin,
                {{"user_account", user},
                 {"user_terminal", kUserTerminal},
                 {bySmsCode ? "msg_code" : "user_password", password},
                 {"app_version", kVersion}},
                std::move(callBack), {.action = bySmsCode ? "login" : "loginpwd"});
}

bool AppManager::resetOrRegisterWithUser(const std::string& user, const std::string& msg_code,
                                         const std::string& password, long model, CallBack callBack) {
    // Only model 1 registers; 0 or any other value resets the password.
    const bool registering = model == 1;
    return send(*this, registering ? kRegister : kResetPassword,
                {{"user_account", user},
                 {"msg_code", msg_code},
                 {"user_password", password},
                 {"app_version", kVersion},
                 {"user_terminal", kUserTerminal}},
                std::move(callBack), {.action = registering ? "register" : "resetpassword"});
}

bool AppManager::registerWithPhone(const std::string& phone, const std::string& msg_code, const std::string& password,
                                   CallBack callBack) {
    return resetOrRegisterWithUser(phone, msg_code, password, 1, std::move(callBack));
}

bool AppManager::resetPasswordWithUser(const std::string& user, const std::string& msg_code,
                                       const std::string& password, CallBack callBack) {
    return resetOrRegisterWithUser(user, msg_code, password, 0, std::move(callBack));
}

bool AppManager::checkUserWithCallBack(CallBack callBack) {
    // server_token carries the stored user sign, or an empty text when there is none, so with no
    // session the check sends an empty id and an empty token.
    return send(*this, kCheckUser,
                {{"user_id", courierId()}, {"server_token", session()->userSign().value_or("")},
                 {"app_type", kAppType}},
                std::move(callBack));
}

bool AppManager::changeDeviceToken(const std::string& token, CallBack callBack) {
    // An empty token is how relogin on the waiting screen withdraws the push token; the form still
    // names the courier read from the session at call time.
    return send(*this, kPushToken,
                {{"user_id", courierId()}, {"user_push_token", token}, {"app_type", kAppType},
                 {"user_terminal", kUserTerminal}},
                std::move(callBack));
}

bool AppManager::getSmsCode(const std::string& account, long sceneType, long smsType, CallBack callBack) {
    // sceneType and smsType enter the form as integers widened to long long, not as formatted text
    // like the paging values elsewhere.
    return send(*this, kSmsCode,
                {{"user_account", account}, {"app_type", kAppType}, {"scene_type", static_cast<long long>(sceneType)},
                 {"sms_type", static_cast<long long>(smsType)}},
                std::move(callBack));
}

bool AppManager::enterCode(const std::string& code, CallBack callBack) {
    // Goes to the coupon-exchange path with type "2"; the code the courier typed travels as
    // invite_code.
    return send(*this, kCouponExchange, {{"invite_code", code}, {"user_id", courierId()}, {"type", "2"}},
                std::move(callBack));
}

bool AppManager::getOrderStatus(const std::string& orderId, CallBack callBack) {
    return send(*this, kViewOrder, {{"order_id", orderId}, {"user_id", courierId()}}, std::move(callBack));
}

namespace {
// The two order lists: without a stored courier id nothing goes out and nobody is called back.
bool sendOrderList(AppManager& client, const Endpoint& endpoint, const std::string& page,
                   AppManager::CallBack callBack) {
    // Unlike getUnreadMessagesWithSystemID, an id that is present but empty still goes out; when
    // the id is missing, the location check still runs, so its toast appears either way.
    auto id = session()->userID();
    if (!id) {
        client.checkLocationServicesEnabled();
        return false;
    }
    return send(client, endpoint,
                {{"page", page}, {"version", kVersion}, {"user_id", *id}, {"latitude", latitude()},
                 {"longitude", longitude()}},
                std::move(callBack));
}
}  // namespace

bool AppManager::getOrderHallList(const std::string& page, CallBack callBack) {
    return sendOrderList(*this, kOrderHall, page, std::move(callBack));
}

bool AppManager::getOrderListForLongDistance(const std::string& page, CallBack callBack) {
    return sendOrderList(*this, kLongDistance, page, std::move(callBack));
}

bool AppManager::submitOrder(const std::string& orderId, const std::string& Distance, CallBack callBack) {
    // Distance is passed through as given; nothing here converts or checks it.
    return send(*this, kGrab, {{"user_id", courierId()}, {"order_id", orderId}, {"distance", Distance}},
                std::move(callBack));
}

bool AppManager::DoAddedOrder(const std::string& orderId, const std::string& Status, CallBack callBack) {
    // Goes to the order base; Status passes through as given text.
    return send(*this, kAddedOrder, {{"user_id", courierId()}, {"order_id", orderId}, {"status", Status}},
                std::move(callBack));
}

bool AppManager::arrive(const std::string& orderId, CallBack callBack) {
    // Carries no user_id; the server gets only the order and the courier's stored position as the
    // store's coordinates.
    return send(*this, kArrive, {{"store_lat", latitude()}, {"store_lng", longitude()}, {"order_id", orderId}},
                std::move(callBack));
}

bool AppManager::FinishOrder(const std::string& orderId, CallBack callBack) {
    // status is always "2" for this call, and the finish coordinates are the session's stored
    // ones.
    return send(*this, kFinish,
                {{"status", "2"}, {"order_id", orderId}, {"finish_lat", latitude()}, {"finish_lng", longitude()}},
                std::move(callBack));
}

bool AppManager::submitFeedBack(const std::string& content, CallBack callBack) {
    return send(*this, kFeedback, {{"user_id", courierId()}, {"content", content}, {"app_type", kAppType}},
                std::move(callBack));
}

bool AppManager::addComment(const std::string& userId, const std::string& Issue, const std::string& Scores,
                            CallBack callback) {
    // The user id comes from the caller rather than from the session, unlike most endpoints here.
    return send(*this, kComment, {{"user_id", userId}, {"issue_id", Issue}, {"score", Scores}}, std::move(callback));
}

bool AppManager::getMsgCenterListPage(const std::string& page, CallBack callBack, bool hasHint) {
    // With hasHint false the list loads without the "正在读取消息" overlay; the two-argument overload
    // below always loads that way.
    return send(*this, kNoticeList, {{"page", page}, {"notice_type", "1"}}, std::move(callBack),
                {.withHint = hasHint});
}

bool AppManager::getMsgCenterListPage(const std::string& page, CallBack callBack) {
    return getMsgCenterListPage(page, std::move(callBack), false);
}

bool AppManager::getMsgCenterDetail(const std::string& messageId, CallBack callBack) {
    // Both detail requests send only the item id, with no courier id.
    return send(*this, kNoticeDetail, {{"id", messageId}}, std::move(callBack));
}

bool AppManager::getHelpCenterListPage(const std::string& page, CallBack callBack) {
    return send(*this, kHelpList, {{"page", page}}, std::move(callBack));
}

bool AppManager::getHelCenterDetail(const std::string& topicId, CallBack callBack) {
    return send(*this, kHelpDetail, {{"id", topicId}}, std::move(callBack));
}

bool AppManager::getEquipmentPage(const std::string& page, CallBack callBack) {
    return send(*this, kEquipmentList, {{"user_id", courierId()}, {"page", page}}, std::move(callBack));
}

bool AppManager::buyEquipment(const std::string& itemId, CallBack callBack) {
    return send(*this, kEquipmentExchange, {{"user_id", courierId()}, {"id", itemId}}, std::move(callBack));
}

bool AppManager::getMyIssueListPage(const std::string& page, CallBack callBack) {
    return send(*this, kMyOrders, {{"user_id", courierId()}, {"page", page}}, std::move(callBack));
}

bool AppManager::addAdressBook(const std::string& name, const std::string& Phone, const std::string& Areas,
                               const std::string& Address, const std::string& Tag, CallBack callback) {
    auto record = session()->userData();
    // users_id comes from the stored user record; a missing record, a missing key or a JSON null
    // all send an empty text.
    const platform::Json* usersId = record ? platform::lookup(*record, "users_id") : nullptr;
    const std::string os = osText.value_or("");
    const std::string version = versionText.value_or("");
    const std::string machineId = uToken.value_or("");
    // The main loop's current time, cut to a whole number by the cast (for example, 1234.9 gives
    // "1234"); the same text goes into both the signature and the form, so the two agree.
    const std::string timestamp = platform::format("%ld", static_cast<long>(platform::mainLoop().now()));
    // The signature input joins the Settings prefix, version, os, timestamp and machine id in that
    // order, which differs from the form's field order; any of those three optional values left
    // unset adds nothing to it.
    const std::string sign =
        md5(platform::Settings::current()->addressBookSignPrefix + version + os + timestamp + machineId);
    return send(*this, kAddressBook,
                {{"users_id", platform::isAbsentOrNull(usersId) ? std::string() : platform::description(usersId)},
                 {"name", name},
                 {"phone", Phone},
                 {"areas", Areas},
                 {"address", Address},
                 {"tag", Tag},
                 {"os", os},
                 {"version", version},
                 {"timestamp", timestamp},
                 {"randmacid", machineId},
                 {"sign", sign}},
                std::move(callback));
}

bool AppManager::chooseCoupon(const std::string& orderId, const std::string& Coupon_id, const std::string& Price,
                              CallBack callback) {
    // Sends no user id; the order, coupon and price go through as given text.
    return send(*this, kChooseCoupon, {{"order_id", orderId}, {"coupon_id", Coupon_id}, {"coupon_price", Price}},
                std::move(callback));
}

bool AppManager::getUnreadMessagesWithSystemID(const std::string& systemId, CallBack callBack) {
    auto id = session()->userID();
    // Refuses a missing or an empty courier id and runs no location check; a false return means
    // callBack is dropped.
    if (!id || id->empty()) return false;
    return send(*this, kUnreadMessages, {{"user_id", *id}, {"mid", systemId}}, std::move(callBack));
}
