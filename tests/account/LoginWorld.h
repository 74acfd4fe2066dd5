#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "account/LoginViewController.h"
#include "account/WKCodeButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "tests/support/AppHarness.h"

namespace account_test {

// One edit as the courier makes it: the caret at the end (or `selection` chosen), then a paste of
// `inserted`, or one backspace when it is empty.
void edit(testing_support::UIDriver& ui, const std::shared_ptr<platform::TextField>& field,
          std::optional<platform::TextRange> selection, const std::string& inserted);

// Every file the app keeps in its sandbox folder, read whole.
std::string everythingStored(const std::filesystem::path& home);

// The customer-service numbers of the settings, as a test wants them.
void setServicePhones(const std::string& servicePhone, const std::string& waitingServicePhone = "400-000-0002");

// The app launched with no stored session: the hall has pushed the login screen, which is what
// the courier sees. Requests are answered by the test.
class LoginWorld {
public:
    using Options = testing_support::AppHarness::Options;
    static constexpr const char* kSmsCode = "/UserCenter/Index/sendSMSCode";
    static constexpr const char* kLoginByCode = "/UserCenter/Index/login";
    static constexpr const char* kLoginByPassword = "/UserCenter/Index/loginpwd";
    static constexpr const char* kPhone = "13800138000";

    explicit LoginWorld(Options options = Options{});

    testing_support::AppHarness app;
    testing_support::UIDriver& ui;
    std::shared_ptr<LoginViewController> screen;

    std::shared_ptr<platform::TextField> phone() const { return screen->phoneTextField; }
    std::shared_ptr<platform::TextField> code() const { return screen->codeTextField; }
    std::shared_ptr<WKCodeButton> codeBtn() const { return screen->codeBtn; }
    std::shared_ptr<platform::Button> loginBtn() const { return screen->loginBtn; }
    bool codeBtnLit() const { return codeBtn()->isSelected() && codeBtn()->isEnabled(); }
    bool loginBtnLit() const { return loginBtn()->isSelected() && loginBtn()->isUserInteractionEnabled(); }
    bool showing(const std::shared_ptr<platform::View>& view) const { return view->isVisibleOnScreen(); }

    // Toasts shown on the login screen's own view (the request layer's go to the key window).
    std::vector<std::string> screenToasts() const;

    // A tab by its tag (160 SMS code, 161 password), tapped.
    void switchTo(int tabTag);
    // The phone number typed key by key.
    void typePhone(const std::string& digits = kPhone) { ui.type(phone(), digits); }

    // The code button tapped and the request answered "sent": the countdown runs and the success
    // toast is up for a second (it takes the touches meanwhile, as the busy overlay before it).
    void requestCode();
    static platform::Json codeSent() { return {{"code", 20008}, {"msg", "验证码已发送"}}; }

    // Answers the oldest waiting request to `path`; throws when none waits.
    void answer(const std::string& path, const platform::Json& reply);
    void fail(const std::string& path);
    std::optional<std::size_t> pending(const std::string& path) const { return app.http->findPending(path); }
};

}  // namespace account_test
