#pragma once
#include <memory>
#include <string>
#include <vector>

#include "account/MyProfileViewController.h"
#include "account/OldLoginVC.h"
#include "account/RegisterVC.h"
#include "account/SubmitMyProfileViewController.h"
#include "account/WaitingAuthViewController.h"
#include "account/WKCodeButton.h"
#include "platform/foundation/Value.h"
#include "tests/account/LoginWorld.h"
#include "tests/support/AppHarness.h"

namespace account_test {

constexpr const char* kRegister = "/UserCenter/Index/register";
constexpr const char* kReset = "/UserCenter/Index/resetpassword";
constexpr const char* kProfile = "/UserCenter/Index/addServerInfo";
constexpr const char* kPushToken = "/UserCenter/Index/pushtoken";

// Texts of the progress overlays shown (not hiding) on `view` itself, any kind.
std::vector<std::string> overlayTexts(const std::shared_ptr<platform::View>& view);

// A login reply the platform accepts, for courier `id` and its record.
platform::Json acceptedLogin(const std::string& id = "42", platform::Json record = platform::Json::object());

// The login screen with the registration screen pushed over it, in one of its styles (0 register,
// 1 reset), as the courier opens it: by "立即注册" or by the password tab's forgotten-password link.
class RegisterWorld : public LoginWorld {
public:
    explicit RegisterWorld(unsigned long style = 0, Options options = Options{});

    std::shared_ptr<RegisterVC> form;
    std::shared_ptr<platform::TextField> field(int tag) const;
    bool submitLit() const { return form->loginBtn->isSelected() && form->loginBtn->isUserInteractionEnabled(); }
    bool codeLit() const { return form->codeBtn->isSelected() && form->codeBtn->isEnabled(); }
    // Types a whole form: phone, code and both passwords.
    void fill(const std::string& phone, const std::string& code, const std::string& password,
              const std::string& again);
    void fill(const std::string& password = "abc123") { fill(kPhone, "1234", password, password); }
};

// The login screen with the SMS-only login screen pushed over it.
class OldLoginWorld : public LoginWorld {
public:
    explicit OldLoginWorld(Options options = Options{});
    std::shared_ptr<OldLoginVC> old;
    bool loginLit() const { return old->loginBtn->isSelected() && old->loginBtn->isUserInteractionEnabled(); }
    bool codeLit() const { return old->codeBtn->isSelected() && old->codeBtn->isEnabled(); }
};

// The app launched over a stored session whose check the platform answers with `record` (the
// user record it knows): the hall routes the courier to the profile form or the waiting screen.
class SessionWorld {
public:
    static constexpr const char* kCourier = "7";

    explicit SessionWorld(platform::Json record, platform::Json stored = {});
    // A record without a name: the profile form.
    static platform::Json newCourier() { return {{"user_id", kCourier}, {"user_name", nullptr}, {"user_phone", "13800138002"}}; }
    // A named record not yet approved: the waiting screen.
    static platform::Json waitingCourier() {
        return {{"user_id", kCourier}, {"user_name", "李师傅"}, {"is_authentication", 0}, {"user_phone", "13800138001"}};
    }

    testing_support::AppHarness app;
    testing_support::UIDriver& ui;
    std::shared_ptr<SubmitMyProfileViewController> form() const { return ui.visibleScreenAs<SubmitMyProfileViewController>(); }
    std::shared_ptr<WaitingAuthViewController> waiting() const { return ui.visibleScreenAs<WaitingAuthViewController>(); }
    void answer(const std::string& path, const platform::Json& reply);
    void fail(const std::string& path);
};

}  // namespace account_test
