/*
 * Exercises the sandbox's account endpoints through SandboxClient: logins by password and by SMS
 * code, code requests per scene, token checks, registration and password reset. It also covers the
 * rationing of codes and of wrong passwords. Most tests use an InProcessSandbox, whose clock is
 * moved with advance so that expiry and rate windows are stepped through exactly, and codes are
 * read back with smsCode or from the sandbox log. One test starts SandboxServer instances directly
 * to compare seeded and unseeded secrets. The last test checks that password tries on several
 * threads leave hall-list requests fast.
 */
#include <thread>
#include <vector>

#include "host/sandbox/lib/CourierBook.h"
#include "host/sandbox/lib/FormFields.h"
#include "host/sandbox/lib/PasswordCheck.h"
#include "tests/sandbox/SandboxClient.h"

namespace sandbox_test {
namespace {

using sandbox::CourierBook;
using sandbox::InProcessSandbox;

const std::string kSendCode = SandboxClient::main("/UserCenter/Index/sendSMSCode");
const std::string kLoginByCode = SandboxClient::main("/UserCenter/Index/login");
const std::string kCheckUser = SandboxClient::main("/UserCenter/Index/checkUser");

// scene_type picks the purpose of the code. The tests below answer 1 only for a known account, 2
// only for an unused phone and 3 for a known account before a reset, and refuse other values with
// 10002.
httplib::Params codeRequest(const std::string& phone, const std::string& scene) {
    return {{"user_account", phone}, {"app_type", "1"}, {"scene_type", scene}, {"sms_type", "1"}};
}
httplib::Params codeLogin(const std::string& phone, const std::string& code) {
    return {{"user_account", phone}, {"user_terminal", "0"}, {"msg_code", code}, {"app_version", "2.3.1"}};
}

TEST(SandboxAccount, PasswordLoginAnswersEachCourierByTheirState) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    // Known couriers succeed with 20011 whatever their approval state. A wrong password gives
    // 20012, an unknown phone 20002 and a malformed one 20001.
    struct Case {
        std::string phone, password;
        int code;
        // Json, so the new courier's name can be expected as null.
        Json name;
        int authentication;
    } cases[] = {
        {InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword, 20011, "张师傅", 1},
        {InProcessSandbox::kWaitingPhone, InProcessSandbox::kWaitingPassword, 20011, "李师傅", 0},
        {InProcessSandbox::kNewPhone, InProcessSandbox::kNewPassword, 20011, nullptr, 0},
        {InProcessSandbox::kDemoPhone, "wrong-password", 20012, {}, 0},
        {"13912345678", "whatever1", 20002, {}, 0},
        {"12345", "whatever1", 20001, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone + " / " + c.password);
        const Json reply = client.loginByPassword(c.phone, c.password);
        EXPECT_EQ(reply["code"], c.code);
        // Every reply, failed or not, carries a message.
        EXPECT_FALSE(reply["msg"].get<std::string>().empty());
        // Only a successful login carries a courier record to check.
        if (c.code != 20011) continue;
        const Json& record = reply["data"];
        EXPECT_EQ(record["user_name"], c.name);
        EXPECT_EQ(record["is_authentication"], c.authentication);
        EXPECT_EQ(record["user_phone"], c.phone);
        EXPECT_TRUE(record["user_id"].is_string());
        // The token is 32 characters, and the stored password never appears in the reply.
        EXPECT_EQ(record["server_sign"].get<std::string>().size(), 32u);
        EXPECT_FALSE(record.contains("user_password"));
    }
}

TEST(SandboxAccount, SmsCodeFromTheLogLogsInOnceAndOnlyForItsAccount) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    ASSERT_EQ(client.api(kSendCode, codeRequest(InProcessSandbox::kDemoPhone, "1"))["code"], 20008);

    std::string code;
    // The code is the last word of the log line naming the phone and "code "; a later line
    // replaces an earlier one.
    for (const auto& line : sandbox.log())
        if (line.find(InProcessSandbox::kDemoPhone) != std::string::npos && line.find("code ") != std::string::npos)
            code = line.substr(line.rfind(' ') + 1);
    ASSERT_EQ(code.size(), 4u);
    // The code found in the log is the one the sandbox holds for the phone.
    EXPECT_EQ(code, sandbox.smsCode(InProcessSandbox::kDemoPhone));

    // Any four digits other than the real code: 0000, or 1111 when the code itself is 0000.
    const std::string wrong = code == "0000" ? "1111" : "0000";
    EXPECT_EQ(client.code(kLoginByCode, codeLogin(InProcessSandbox::kDemoPhone, wrong)), 20009);
    // The right code given for another phone is refused too, because a code only serves the
    // account it was sent to.
    EXPECT_EQ(client.code(kLoginByCode, codeLogin(InProcessSandbox::kWaitingPhone, code)), 20009);
    const Json reply = client.api(kLoginByCode, codeLogin(InProcessSandbox::kDemoPhone, code));
    EXPECT_EQ(reply["code"], 20011);
    // 1001 is the demo courier's user_id, as the token checks below also use.
    EXPECT_EQ(reply["data"]["user_id"], "1001");
    // Spent once used.
    EXPECT_EQ(client.code(kLoginByCode, codeLogin(InProcessSandbox::kDemoPhone, code)), 20009);
}

TEST(SandboxAccount, SmsCodesExpireAndAreSpentByRepeatedWrongTries) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    client.api(kSendCode, codeRequest(InProcessSandbox::kDemoPhone, "1"));
    std::string code = sandbox.smsCode(InProcessSandbox::kDemoPhone);
    // 301 seconds later the code has expired: 20010, not the 20009 of a wrong code.
    sandbox.advance(301);
    EXPECT_EQ(client.code(kLoginByCode, codeLogin(InProcessSandbox::kDemoPhone, code)), 20010);

    client.api(kSendCode, codeRequest(InProcessSandbox::kDemoPhone, "1"));
    code = sandbox.smsCode(InProcessSandbox::kDemoPhone);
    const std::string wrong = code == "0000" ? "1111" : "0000";
    // Five wrong tries use the code up, so the right one then gets 20009.
    for (int i = 0; i < 5; ++i) client.code(kLoginByCode, codeLogin(InProcessSandbox::kDemoPhone, wrong));
    EXPECT_EQ(client.code(kLoginByCode, codeLogin(InProcessSandbox::kDemoPhone, code)), 20009);
}

TEST(SandboxAccount, CodeRequestsFollowTheScene) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    EXPECT_EQ(client.code(kSendCode, codeRequest("13912345678", "1")), 20002);  // login: unknown account
    EXPECT_EQ(client.code(kSendCode, codeRequest(InProcessSandbox::kDemoPhone, "2")), 20030);  // register: taken
    EXPECT_EQ(client.code(kSendCode, codeRequest("13912345678", "2")), 20008);
    EXPECT_EQ(client.code(kSendCode, codeRequest(InProcessSandbox::kDemoPhone, "3")), 20008);
    // An unknown scene is a malformed request.
    EXPECT_EQ(client.code(kSendCode, codeRequest(InProcessSandbox::kDemoPhone, "9")), 10002);
}

TEST(SandboxAccount, CheckUserHonoursOnlyTheTokenOfThatCourier) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const Json login = client.loginByPassword(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword);
    const std::string token = login["data"]["server_sign"];
    const Json other = client.loginByPassword(InProcessSandbox::kWaitingPhone, InProcessSandbox::kWaitingPassword);

    // Only a token issued to that user_id passes. An empty token, another courier's token, or the
    // right token under another or an unknown id all give 20013.
    auto check = [&](const std::string& id, const std::string& tokenText) {
        return client.api(kCheckUser, {{"user_id", id}, {"server_token", tokenText}, {"app_type", "1"}});
    };
    const Json ok = check("1001", token);
    EXPECT_EQ(ok["code"], 20011);
    EXPECT_EQ(ok["data"]["server_sign"], token);
    EXPECT_EQ(ok["data"]["user_name"], "张师傅");
    EXPECT_EQ(check("1001", "")["code"], 20013);
    EXPECT_EQ(check("1001", other["data"]["server_sign"])["code"], 20013);
    EXPECT_EQ(check("1002", token)["code"], 20013);
    EXPECT_EQ(check("4711", token)["code"], 20013);
}

TEST(SandboxAccount, RegistrationGivesANamelessCourierWhoseFormAwaitsApproval) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const std::string phone = "13911112222";
    // The registration code is sent in scene 2, for a phone not yet known.
    client.api(kSendCode, codeRequest(phone, "2"));
    const Json reply = client.api(SandboxClient::main("/UserCenter/Index/register"),
                                  {{"user_account", phone}, {"msg_code", sandbox.smsCode(phone)}, {"user_password", "secret1"},
                                   {"app_version", "2.3.1"}, {"user_terminal", "0"}});
    ASSERT_EQ(reply["code"], 20011);
    EXPECT_TRUE(reply["data"]["user_name"].is_null());
    const std::string id = reply["data"]["user_id"];
    // Filling in the form gives the name at once, while approval stays at 0.
    EXPECT_EQ(client.code(SandboxClient::main("/UserCenter/Index/addServerInfo"),
                          {{"user_id", id}, {"user_name", "王师傅"}, {"app_type", "1"}, {"user_terminal", "0"}}),
              20027);
    const Json again = client.loginByPassword(phone, "secret1");
    EXPECT_EQ(again["data"]["user_name"], "王师傅");
    EXPECT_EQ(again["data"]["is_authentication"], 0);
}

TEST(SandboxAccount, PasswordResetEndsTheOldSessions) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    // A session opened before the reset.
    const std::string old = client.loginByPassword(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword)["data"]["server_sign"];
    client.api(kSendCode, codeRequest(InProcessSandbox::kDemoPhone, "3"));
    const Json reset = client.api(SandboxClient::main("/UserCenter/Index/resetpassword"),
                                  {{"user_account", InProcessSandbox::kDemoPhone},
                                   {"msg_code", sandbox.smsCode(InProcessSandbox::kDemoPhone)},
                                   {"user_password", "newpass9"}, {"app_version", "2.3.1"}, {"user_terminal", "0"}});
    ASSERT_EQ(reset["code"], 20011);
    // The reset's reply carries a fresh token that passes, while the old token and the old
    // password are refused.
    EXPECT_EQ(client.code(kCheckUser, {{"user_id", "1001"}, {"server_token", old}, {"app_type", "1"}}), 20013);
    EXPECT_EQ(client.code(kCheckUser, {{"user_id", "1001"}, {"server_token", reset["data"]["server_sign"]}, {"app_type", "1"}}),
              20011);
    EXPECT_EQ(client.loginByPassword(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword)["code"], 20012);
    EXPECT_EQ(client.loginByPassword(InProcessSandbox::kDemoPhone, "newpass9")["code"], 20011);
}

// A password hashed outside the lock is only taken at its word while the courier keeps the password
// it was hashed against: a reset in between is checked afresh.
TEST(SandboxAccount, APasswordCheckedBeforeAResetIsCheckedAgainstTheNewOne) {
    InProcessSandbox sandbox;
    const sandbox::FormFields form(
        {{"user_account", InProcessSandbox::kDemoPhone}, {"user_password", InProcessSandbox::kDemoPassword}});
    // The check is prepared inside the world's lock, run outside it, then matched inside a second
    // lock against the courier's password as it stands then.
    auto check =
        sandbox.server().withWorld([&](sandbox::SandboxWorld& w) { return sandbox::PasswordCheck::prepare(w, form); });
    check.run();
    sandbox.server().withWorld([&](sandbox::SandboxWorld& w) {
        sandbox::Courier& courier = *w.couriers().findByAccount(InProcessSandbox::kDemoPhone);
        EXPECT_TRUE(check.matches(courier, InProcessSandbox::kDemoPassword));
        // After the change the old password no longer matches, while the new one is checked afresh
        // and does.
        courier.password = std::string("newpass9");
        EXPECT_FALSE(check.matches(courier, InProcessSandbox::kDemoPassword));
        EXPECT_TRUE(check.matches(courier, "newpass9"));
    });
}

TEST(SandboxAccount, TheSameSeedSendsTheSameCodes) {
    std::string first, second;
    for (std::string* code : {&first, &second}) {
        // Two sandboxes seeded with 42 each send the demo phone a code; the two codes must agree.
        InProcessSandbox sandbox(42);
        SandboxClient client(sandbox);
        client.api(kSendCode, codeRequest(InProcessSandbox::kDemoPhone, "1"));
        *code = sandbox.smsCode(InProcessSandbox::kDemoPhone);
    }
    EXPECT_EQ(first, second);
}

// Each code allows five tries: without a limit on new codes, asking for them guessed one in seconds.
TEST(SandboxAccount, CodesToOnePhoneAreRationedWhateverTheScene) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const std::string phone = InProcessSandbox::kDemoPhone;
    struct Step {
        double after;  // seconds of the platform's clock before the request
        const char* scene;
        int code;
    };
    // The times add up to 0, 0, 29, 30, 60, 90, 120, 150, 3599 and 3600 seconds. Within 29 seconds
    // of a code a new one is refused in any scene, and at 30 it is sent. Five codes go out at 0,
    // 30, 60, 90 and 120, and the sixth at 150 is refused. Only at 3600, an hour after the first,
    // may another go.
    const Step steps[] = {
        {0, "1", 20008},   {0, "1", 20007},  {29, "3", 20007},  // too soon, in any scene
        {1, "3", 20008},   {30, "1", 20008}, {30, "1", 20008}, {30, "1", 20008},
        {30, "1", 20007},                                      // a sixth within the hour
        {3449, "1", 20007}, {1, "1", 20008},                   // an hour after the first, it has aged out
    };
    for (const auto& step : steps) {
        sandbox.advance(step.after);
        EXPECT_EQ(client.code(kSendCode, codeRequest(phone, step.scene)), step.code) << "after " << step.after;
    }
    // Another phone has its own ration.
    EXPECT_EQ(client.code(kSendCode, codeRequest(InProcessSandbox::kWaitingPhone, "1")), 20008);
}

// Without a seed given, tokens and codes come from the system's random source: two sandboxes
// that seed everything else alike hand out different ones.
TEST(SandboxAccount, WithoutASeedGivenTokensAndCodesCannotBeForetold) {
    std::vector<std::string> tokens, codes;
    // Two unseeded servers, then two seeded ones; apart from seededSecrets their options are
    // alike.
    for (bool seeded : {false, false, true, true}) {
        sandbox::SandboxOptions options;
        // Each server gets its own virtual clock and a logger that drops every line.
        options.clock = std::make_shared<platform::VirtualClock>();
        options.logger = [](const std::string&) {};
        options.seededSecrets = seeded;
        sandbox::SandboxServer server(std::move(options));
        ASSERT_TRUE(server.start()) << server.error();
        SandboxClient client(server.port());
        std::string token;
        // Four logins give four tokens, joined into one string per server.
        for (int i = 0; i < 4; ++i)
            token += client.loginByPassword(InProcessSandbox::kDemoPhone,
                                            InProcessSandbox::kDemoPassword)["data"]["server_sign"];
        tokens.push_back(token);
        for (const char* phone :
             {InProcessSandbox::kDemoPhone, InProcessSandbox::kWaitingPhone, InProcessSandbox::kNewPhone})
            client.api(kSendCode, codeRequest(phone, "1"));
        // The three phones' codes are joined; a phone with no code adds nothing.
        codes.push_back(server.lastSmsCode(InProcessSandbox::kDemoPhone).value_or("") +
                        server.lastSmsCode(InProcessSandbox::kWaitingPhone).value_or("") +
                        server.lastSmsCode(InProcessSandbox::kNewPhone).value_or(""));
        server.stop();
    }
    EXPECT_NE(tokens[0], tokens[1]);
    EXPECT_NE(codes[0], codes[1]);  // twelve digits alike by chance once in 10^12
    EXPECT_EQ(tokens[2], tokens[3]) << "a seed given repeats them";
    EXPECT_EQ(codes[2], codes[3]);
}

// Five wrong passwords a minute per phone; then even the right one is refused until the oldest
// wrong one is a minute old. The refusal is a failed login, as the app already shows one.
TEST(SandboxAccount, WrongPasswordsAreRationedPerPhone) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const std::string phone = InProcessSandbox::kDemoPhone, right = InProcessSandbox::kDemoPassword;
    struct Step {
        double after;
        std::string password;
        int code;
        const char* msg;
    };
    // The times add up to 0, 0, 0, 10, 10, 10, 10, 10, 59 and 60 seconds. After the right password
    // clears the count, five wrong ones fall at 0 and 10. The right one is then refused at 10 and
    // 59, while all five are within a minute, and let in at 60, when the one at 0 has aged out. A
    // refused right password still answers 20012, only with its own message.
    const Step steps[] = {
        {0, "wrong-1", 20012, "账号或密码错误"},
        {0, right, 20011, nullptr},  // the right one clears the count
        {0, "wrong-1", 20012, nullptr},
        {10, "wrong-2", 20012, nullptr},
        {0, "wrong-3", 20012, nullptr},
        {0, "wrong-4", 20012, nullptr},
        {0, "wrong-5", 20012, "账号或密码错误"},
        {0, right, 20012, "密码错误次数过多，请稍后再试"},  // a sixth try within the minute
        {49, right, 20012, "密码错误次数过多，请稍后再试"},
        {1, right, 20011, nullptr},  // the first has aged out
    };
    for (const auto& step : steps) {
        sandbox.advance(step.after);
        const Json reply = client.loginByPassword(phone, step.password);
        EXPECT_EQ(reply["code"], step.code) << step.password << " after " << step.after;
        if (step.msg) {
            EXPECT_EQ(reply["msg"], step.msg);
        }
    }
    // Another phone keeps its own count.
    for (int i = 0; i < 5; ++i) client.loginByPassword(phone, "wrong");
    EXPECT_EQ(client.loginByPassword(InProcessSandbox::kWaitingPhone, InProcessSandbox::kWaitingPassword)["code"],
              20011);
}

// Passwords are hashed slowly, and outside the world's lock: lists asked for while clients try
// passwords are answered as fast as without them.
TEST(SandboxAccount, PasswordTriesLeaveOtherRequestsTheirSpeed) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    // Registered couriers, whose passwords are kept hashed.
    constexpr int kGuessers = 8;
    std::vector<std::string> phones;
    // Eight new phones, each sent a registration code and registered with one password.
    for (int i = 0; i < kGuessers; ++i) {
        const std::string phone = "1391111000" + std::to_string(i);
        client.api(kSendCode, codeRequest(phone, "2"));
        ASSERT_EQ(client.code(SandboxClient::main("/UserCenter/Index/register"), {{"user_account", phone},
                                                                                  {"msg_code", sandbox.smsCode(phone)},
                                                                                  {"user_password", "secret1"},
                                                                                  {"app_version", "2.3.1"},
                                                                                  {"user_terminal", "0"}}),
                  20011);
        phones.push_back(phone);
    }
    const auto guess = [&] {
        std::vector<std::thread> guessers;
        for (const auto& phone : phones) {
            // Each thread copies its phone and opens its own client.
            guessers.emplace_back([&, phone] {
                SandboxClient own(sandbox);
                // Each phone's ration, over and over: the clock moves a minute now and then.
                for (int round = 0; round < 6; ++round)
                    for (int i = 0; i < CourierBook::kWrongPasswords; ++i)
                        own.loginByPassword(phone, "guess" + std::to_string(i));
            });
        }
        for (auto& guesser : guessers) guesser.join();
    };
    // The median of hall-list requests timed while the guessers run must stay under 50. The
    // callback passed last moves the sandbox clock a minute at a time, so each phone's ration of
    // wrong tries opens again.
    EXPECT_LT(medianHallListWhile(sandbox.port(), guess, [&] { sandbox.advance(60); }), 50.0);
}

}  // namespace
}  // namespace sandbox_test
