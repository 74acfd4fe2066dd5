/*
 * Handles the sandbox's account requests: SMS codes, login by code or password, registration,
 * password reset, session checks, and the push token, location and profile reports. Each handler
 * validates its input and throws Refusal or FieldError, which ApiRouter::answer turns into the
 * reply. Successful logins, registrations and resets all end in session(), which opens a token and
 * returns the courier's record. addAccountEndpoints registers every handler under
 * /main/UserCenter/Index/.
 */
#include <algorithm>

#include "host/sandbox/lib/EndpointSupport.h"
#include "host/sandbox/lib/PasswordCheck.h"

namespace sandbox {
namespace {

// The scene_type values. The same number is passed to issueCode and useCode together with the
// account.
constexpr int kSceneLogin = 1, kSceneRegister = 2, kSceneReset = 3;

std::string accountOf(ApiRequest& request) {
    std::string account = request.form.text("user_account");
    // Example: "13800000000" passes. "1380000000" (10 digits) fails, and so does any 11-digit
    // number whose first digit is not 1.
    const bool mobile = account.size() == 11 && account[0] == '1' &&
                        std::all_of(account.begin(), account.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!mobile) throw Refusal{20001, "手机号码不正确"};
    return account;
}

// Opens a session through the world's secret source and replies with code 20011, carrying the
// record plus server_sign.
Json session(ApiRequest& request, Courier& courier, const std::string& msg) {
    Json record = request.world.userRecord(courier, request.pictureBase);
    record["server_sign"] = request.world.couriers().openSession(courier, [&] { return request.world.secret(); });
    request.world.log("courier " + std::to_string(courier.id) + " logged in");
    return ApiReply::make(20011, msg, record);
}

void checkCode(ApiRequest& request, const std::string& account, int scene) {
    SandboxWorld& world = request.world;
    // The switch covers each CodeCheck value. A wrong code and no code give the same 20009 reply.
    switch (world.couriers().useCode(account, scene, request.form.text("msg_code"), world.now())) {
    case CourierBook::CodeCheck::Accepted: return;
    case CourierBook::CodeCheck::Expired: throw Refusal{20010, "验证码已过期"};
    case CourierBook::CodeCheck::Wrong:
    case CourierBook::CodeCheck::NoCode: throw Refusal{20009, "验证码错误"};
    }
}

std::string newPassword(ApiRequest& request) {
    std::string password = request.form.text("user_password");
    // For example, a 5-character password fails as a FieldError, which becomes a 10002 reply.
    if (password.size() < 6) throw FieldError("user_password", false);
    return password;
}

Json sendCode(ApiRequest& request) {
    SandboxWorld& world = request.world;
    const std::string account = accountOf(request);
    const auto scene = request.form.integer("scene_type");
    const auto kind = request.form.integer("sms_type");
    // The checks run in order: fields, then the account's existence for the scene, then the rate
    // limit. issueCode runs only once all of them pass.
    if (scene < kSceneLogin || scene > kSceneReset) throw FieldError("scene_type", false);
    if (kind != 1 && kind != 2) throw FieldError("sms_type", false);
    const bool known = world.couriers().findByAccount(account) != nullptr;
    if (scene == kSceneRegister && known) throw Refusal{20030, "用户已存在"};
    if (scene != kSceneRegister && !known) throw Refusal{20002, "账号不存在"};
    const auto& s = world.data().settings;
    if (!world.couriers().mayIssueCode(account, world.now(), s.smsCodeInterval, s.smsCodesPerHour))
        throw Refusal{20007, "验证码发送太频繁，请稍后再试"};
    const std::string code =
        world.couriers().issueCode(account, static_cast<int>(scene), world.now(), s.smsCodeLifetime, s.smsCodeAttempts,
                                   [&] { return world.secret(); });
    // Indexed by scene, which the range check keeps at 1 to 3; entry 0 is never read.
    static const char* scenes[] = {"", "login", "register", "reset"};
    // The code is written to the sandbox log, where it can be read in place of an SMS.
    world.log("SMS " + std::string(kind == 1 ? "text" : "voice") + " to " + account + " (" + scenes[scene] +
              "): code " + code);
    return ApiReply::make(20008, "验证码已发送");
}

Json loginByCode(ApiRequest& request) {
    const std::string account = accountOf(request);
    Courier* courier = request.world.couriers().findByAccount(account);
    // An unknown account is refused with 20002 before the code is looked at.
    if (!courier) throw Refusal{20002, "账号不存在"};
    checkCode(request, account, kSceneLogin);
    return session(request, *courier, "登录成功");
}

Json loginByPassword(ApiRequest& request) {
    const std::string account = accountOf(request);
    Courier* courier = request.world.couriers().findByAccount(account);
    if (!courier) throw Refusal{20002, "账号不存在"};
    CourierBook& book = request.world.couriers();
    const double now = request.world.now();
    // The attempt limit is checked before any hashing. passwordTried then records the outcome of
    // each attempt that gets that far.
    if (!book.mayTryPassword(account, now)) throw Refusal{20012, "密码错误次数过多，请稍后再试"};
    const std::string password = request.form.text("user_password");
    // Hashed before the world's lock was taken: the server routes this endpoint through its check.
    const bool right = request.password->matches(*courier, password);
    book.passwordTried(account, right, now);
    // A wrong password shares code 20012 with the too-many-attempts refusal; only the message
    // differs.
    if (!right) throw Refusal{20012, "账号或密码错误"};
    return session(request, *courier, "登录成功");
}

Json registerCourier(ApiRequest& request) {
    const std::string account = accountOf(request);
    if (request.world.couriers().findByAccount(account)) throw Refusal{20030, "用户已存在"};
    // The password length is checked before the code, so checkCode is never reached with a
    // password that is too short.
    const std::string password = newPassword(request);
    checkCode(request, account, kSceneRegister);
    Courier& courier = request.world.couriers().create(account, password);
    request.world.log("courier " + std::to_string(courier.id) + " registered");
    return session(request, courier, "注册成功");
}

Json resetPassword(ApiRequest& request) {
    const std::string account = accountOf(request);
    Courier* courier = request.world.couriers().findByAccount(account);
    if (!courier) throw Refusal{20002, "账号不存在"};
    const std::string password = newPassword(request);
    checkCode(request, account, kSceneReset);
    // Same order as registration: account, then password length, then code, then the change.
    courier->password = password;
    courier->tokens.clear();  // a new password ends the sessions opened with the old one
    return session(request, *courier, "密码已重置");
}

Json checkUser(ApiRequest& request) {
    const auto id = request.form.integer("user_id");
    const std::string token = request.form.textOrEmpty("server_token");
    // find is reached only after hasSession has accepted the id. The reply echoes the token as
    // server_sign, in the same shape as a login reply.
    if (!request.world.couriers().hasSession(id, token)) throw Refusal{20013, "您的登录信息已失效"};
    Courier& courier = *request.world.couriers().find(id);
    Json record = request.world.userRecord(courier, request.pictureBase);
    record["server_sign"] = token;
    return ApiReply::make(20011, "登录成功", record);
}

Json pushToken(ApiRequest& request) {
    Courier& courier = courierOf(request);
    // textOrEmpty lets an empty token through, and it is stored as given.
    courier.pushToken = request.form.textOrEmpty("user_push_token");
    return ApiReply::make(20016, "推送token上报成功");
}

Json location(ApiRequest& request) {
    Courier& courier = courierOf(request);
    courier.latitude = request.form.number("user_latitude");
    courier.longitude = request.form.number("user_longitude");
    courier.hasPosition = true;
    return ApiReply::make(20014, "定位上报成功");
}

Json submitProfile(ApiRequest& request) {
    Courier& courier = courierOf(request);
    courier.name = request.form.text("user_name");
    request.world.log("courier " + std::to_string(courier.id) + " sent the profile form");
    // The platform's staff look at the form a while later.
    const double delay = request.world.data().settings.approvalDelay;
    // A review time is set only when authentication is not already 1 and the delay is positive. A
    // delay of 0 sets none.
    if (courier.authentication != 1 && delay > 0) courier.approvalDue = request.world.now() + delay;
    return ApiReply::make(20027, "资料已提交，请等待审核");
}

}  // namespace

void addAccountEndpoints(ApiRouter& router) {
    const std::string index = "/UserCenter/Index/";
    // loginpwd goes through addPasswordCheck, unlike the rest. Register and reset share one
    // required-field list.
    router.add(ApiRouter::mainPath(index + "sendSMSCode"), {"user_account", "app_type", "scene_type", "sms_type"},
               sendCode);
    router.add(ApiRouter::mainPath(index + "login"), {"user_account", "user_terminal", "msg_code", "app_version"},
               loginByCode);
    router.addPasswordCheck(ApiRouter::mainPath(index + "loginpwd"),
                            {"user_account", "user_terminal", "user_password", "app_version"}, loginByPassword);
    const std::vector<std::string> enrol = {"user_account", "msg_code", "user_password", "app_version", "user_terminal"};
    router.add(ApiRouter::mainPath(index + "register"), enrol, registerCourier);
    router.add(ApiRouter::mainPath(index + "resetpassword"), enrol, resetPassword);
    router.add(ApiRouter::mainPath(index + "checkUser"), {"user_id", "server_token", "app_type"}, checkUser);
    router.add(ApiRouter::mainPath(index + "pushtoken"), {"user_id", "user_push_token", "app_type", "user_terminal"},
               pushToken);
    router.add(ApiRouter::mainPath(index + "location"), {"user_id", "user_longitude", "user_latitude", "app_type"},
               location);
    router.add(ApiRouter::mainPath(index + "addServerInfo"), {"user_id", "user_name", "app_type", "user_terminal"},
               submitProfile);
}

}  // namespace sandbox
