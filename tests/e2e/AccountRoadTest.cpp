// The account road through the screens against the sandbox: a new courier registers or logs in,
// fills the profile and waits; a waiting courier lands on the waiting screen; a password reset
// ends the old session.
#include <gtest/gtest.h>

#include <httplib.h>

#include "account/LoginViewController.h"
#include "account/RegisterPrivacyPolicyViewController.h"
#include "account/RegisterVC.h"
#include "account/SubmitMyProfileViewController.h"
#include "account/WaitingAuthViewController.h"
#include "account/WKCodeButton.h"
#include "orders/StartViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "tests/support/SandboxApp.h"

namespace e2e {
namespace {

using sandbox::InProcessSandbox;
using testing_support::SandboxApp;

// The app launched without a session: the hall has asked for a login.
struct AccountRoad : SandboxApp {
    // Waits for the login screen on start. If it never comes, login stays null and the ASSERT_TRUE
    // in each test stops that test.
    AccountRoad() { login = screen<LoginViewController>(); }

    // The screen once it is shown, its transition ended and the overlays before it gone.
    template <class Screen>
    std::shared_ptr<Screen> screen() {
        auto shown = waitForScreen<Screen>();
        // One more second lets the push transition end and the overlays go before the screen is
        // used.
        app.advance(1);
        return shown;
    }

    // Types into a field as the courier does, key by key.
    void type(const std::shared_ptr<platform::TextField>& field, const std::string& text) {
        // A failed ASSERT here ends only this helper; the calling test goes on.
        ASSERT_TRUE(ui.type(field, text)) << text;
    }
    // Taps, runs until the busy overlay of the request has gone, and lets the toasts that follow
    // go too (they take the touches while they show).
    void tapAndWait(const std::shared_ptr<platform::View>& view) {
        ASSERT_TRUE(ui.tap(view));
        // Polls until no busy text shows; a busy overlay that never clears fails with this
        // message.
        ASSERT_TRUE(waitFor([this] { return app.busyTexts().empty(); })) << "the request never came back";
        // Toasts take the touches while they show, so 1.5 s passes before the next tap.
        app.advance(1.5);
    }
    std::string courierName(std::int64_t id) {
        // Read inside the sandbox's world. An unknown id, or a name that is not a string, gives an
        // empty string.
        return sandbox.server().withWorld([id](sandbox::SandboxWorld& w) {
            auto* courier = w.couriers().find(id);
            return courier && courier->name.is_string() ? courier->name.get<std::string>() : std::string();
        });
    }
    // The profile form, filled and sent: the waiting screen follows.
    std::shared_ptr<WaitingAuthViewController> sendProfile(const std::string& name) {
        auto form = screen<SubmitMyProfileViewController>();
        // Returns null when the form never shows. The waiting screen is waited for but is not
        // given the extra second.
        if (!form) return nullptr;
        type(form->name, name);
        tapAndWait(form->okBtn);
        return waitForScreen<WaitingAuthViewController>();
    }

    std::shared_ptr<LoginViewController> login;
};

TEST(AccountRoad, NewDemoCourierLogsInFillsTheProfileAndWaits) {
    AccountRoad road;
    ASSERT_TRUE(road.login);
    // Switches the login to password mode, in which codeTextField takes the password.
    road.ui.tap(road.login->passwdBtn);
    road.type(road.login->phoneTextField, InProcessSandbox::kNewPhone);
    road.type(road.login->codeTextField, InProcessSandbox::kNewPassword);
    road.tapAndWait(road.login->loginBtn);

    auto form = road.screen<SubmitMyProfileViewController>();
    ASSERT_TRUE(form) << "the nameless courier is not asked for a profile";
    EXPECT_EQ(form->phone->text(), InProcessSandbox::kNewPhone);
    ASSERT_TRUE(road.sendProfile("赵师傅")) << "no waiting screen after the profile";
    // Checked in the sandbox's own records rather than the app's: courier 1003 now holds the name
    // that was sent.
    EXPECT_EQ(road.courierName(1003), "赵师傅");
    EXPECT_TRUE(road.app.toastTexts().empty());
}

TEST(AccountRoad, WaitingDemoCourierLogsInByCodeAndLandsOnTheWaitingScreen) {
    AccountRoad road;
    ASSERT_TRUE(road.login);
    road.type(road.login->phoneTextField, InProcessSandbox::kWaitingPhone);
    // Asking for a code makes the sandbox hold one for this phone; smsCode reads it back, four
    // characters long.
    road.tapAndWait(road.login->codeBtn);
    const std::string code = road.sandbox.smsCode(InProcessSandbox::kWaitingPhone);
    ASSERT_EQ(code.size(), 4u);
    road.type(road.login->codeTextField, code);
    road.tapAndWait(road.login->loginBtn);

    auto waiting = road.screen<WaitingAuthViewController>();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(road.app.session().userID(), "1002");
    // Two screens: the hall, and the waiting screen pushed on top of it.
    EXPECT_EQ(road.ui.navigationStack().size(), 2u) << "reached from the hall";
}

TEST(AccountRoad, NewNumberRegistersAndIsAskedForItsProfile) {
    AccountRoad road;
    ASSERT_TRUE(road.login);
    // The right bar button of the login screen opens registration.
    ASSERT_TRUE(road.ui.tapRightBarButton());
    auto form = road.screen<RegisterVC>();
    ASSERT_TRUE(form);

    // A look at the terms, served by the web host.
    ASSERT_TRUE(road.ui.tap(form->serveProtocolBtn));
    auto terms = road.screen<RegisterPrivacyPolicyViewController>();
    ASSERT_TRUE(terms);
    // Waits until the terms page has a document and has stopped loading before running its script.
    ASSERT_TRUE(road.waitFor([&] { return terms->termWeb->document() && !terms->termWeb->isLoading(); }));
    EXPECT_EQ(terms->termWeb->stringByEvaluatingJavaScriptFromString("document.getElementsByName(\"viewport\")[0].content"),
              "width=320.000000, initial-scale=1.0, minimum-scale=1.0, maximum-scale=1.0, user-scalable=no");
    ASSERT_TRUE(road.ui.tapLeftBarButton());
    // Going back must return the same form object, not a new one.
    ASSERT_EQ(road.screen<RegisterVC>(), form);

    const std::string phone = "13912345678";
    road.type(form->phoneTF, phone);
    road.tapAndWait(form->codeBtn);
    road.type(form->codeTF, road.sandbox.smsCode(phone));
    road.type(form->passwdTF, "secret9");
    road.type(form->passwdAgainTF, "secret9");
    road.tapAndWait(form->loginBtn);

    auto profile = road.screen<SubmitMyProfileViewController>();
    ASSERT_TRUE(profile) << "the new courier is not asked for a profile";
    EXPECT_EQ(profile->phone->text(), phone);
    // The registration and login screens were replaced, leaving two screens on the stack.
    EXPECT_EQ(road.ui.navigationStack().size(), 2u) << "the registration and login screens are gone";
}

TEST(AccountRoad, PasswordResetEndsTheOldSessionAndLogsInWithTheNewPassword) {
    AccountRoad road;
    ASSERT_TRUE(road.login);
    // Talks to the sandbox over HTTP directly, outside the app, to hold a second session.
    httplib::Client platformSide("127.0.0.1", road.sandbox.port());
    auto post = [&](const std::string& path, const httplib::Params& fields) {
        auto res = platformSide.Post(("/main/" + path).c_str(), fields);
        // Parsed without exceptions; when there is no response, a null json is returned.
        return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
    };
    // A session opened elsewhere with the old password.
    const auto other = post("/UserCenter/Index/loginpwd", {{"user_account", InProcessSandbox::kDemoPhone},
                                                            {"user_password", InProcessSandbox::kDemoPassword},
                                                            {"user_terminal", "0"},
                                                            {"app_version", "2.3.1"}});
    // The server_sign of this session is kept so it can be checked after the reset.
    ASSERT_EQ(other.value("code", 0), 20011);
    const std::string oldToken = other["data"]["server_sign"];

    road.ui.tap(road.login->passwdBtn);
    ASSERT_TRUE(road.ui.tap(road.login->forgetPasswdBtn));
    auto reset = road.screen<RegisterVC>();
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->title(), "重置密码");
    road.type(reset->phoneTF, InProcessSandbox::kDemoPhone);
    road.tapAndWait(reset->codeBtn);
    road.type(reset->codeTF, road.sandbox.smsCode(InProcessSandbox::kDemoPhone));
    road.type(reset->passwdTF, "fresh789");
    road.type(reset->passwdAgainTF, "fresh789");
    road.tapAndWait(reset->loginBtn);

    // The reset logs straight in and lands on the hall as courier 1001.
    auto hall = road.screen<StartViewController>();
    ASSERT_TRUE(hall);
    EXPECT_EQ(road.app.session().userID(), "1001");
    ASSERT_TRUE(road.waitFor([&] { return hall->newsListTab && hall->newsListTab->numberOfRowsInSection(0) > 0; }))
        << "the approved courier's hall shows no orders";

    auto check = [&](const std::string& token) {
        return post("/UserCenter/Index/checkUser", {{"user_id", "1001"}, {"server_token", token}, {"app_type", "1"}})
            .value("code", 0);
    };
    // After the reset, the token from the earlier session gets 20013, while the app's current sign
    // gets 20011.
    EXPECT_EQ(check(oldToken), 20013);
    EXPECT_EQ(check(*road.app.session().userSign()), 20011);
    auto loginWith = [&](const std::string& password) {
        return post("/UserCenter/Index/loginpwd", {{"user_account", InProcessSandbox::kDemoPhone},
                                                   {"user_password", password},
                                                   {"user_terminal", "0"},
                                                   {"app_version", "2.3.1"}})
            .value("code", 0);
    };
    // The old password now gets 20012, and the new one gets 20011, the same code the first login
    // gave.
    EXPECT_EQ(loginWith(InProcessSandbox::kDemoPassword), 20012);
    EXPECT_EQ(loginWith("fresh789"), 20011);
}

}  // namespace
}  // namespace e2e
