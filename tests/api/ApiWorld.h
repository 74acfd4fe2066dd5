#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/AppManager.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/ScriptedHttpClient.h"
#include "tests/support/TestProcess.h"

namespace api_test {

// A fresh app process for the request-path tests: scripted HTTP, a reachable network, settings that
// point at two test bases, a key window for the overlays, and an API client.
class ApiWorld {
public:
    static constexpr const char* kMainBase = "http://127.0.0.1:8080/main/";
    static constexpr const char* kOrderBase = "http://127.0.0.1:8080/order/";

    ApiWorld();
    ~ApiWorld();

    testing_support::TestProcess app;
    std::shared_ptr<testing_support::ScriptedHttpClient> http;
    std::shared_ptr<testing_support::FakeReachability> reachability;
    std::shared_ptr<AppManager> client;

    void advance(double seconds) { app.advance(seconds); }
    void logIn(const std::string& userId, const std::string& sign, const platform::Json& record);

    // What the key window shows now (overlays shown and not yet hiding): busy overlays (spinner)
    // and toasts (icon), bottom to top.
    std::vector<std::string> busyOverlayTexts() const;
    std::vector<std::string> toastTexts() const;
    // The icons of the toasts now shown, bottom to top ("error.png", "success.png").
    std::vector<std::string> toastIcons() const;
    // Overlays still on the key window, hiding ones included.
    std::size_t overlaysOnKeyWindow() const;
    // A hidden overlay fades for this long before it leaves its view.
    static constexpr double kHideAnimation = platform::ProgressHUD::kFadeDuration;

private:
    void setUp();
    std::shared_ptr<platform::Window> window_;
};

}  // namespace api_test
