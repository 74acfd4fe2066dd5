/*
 * Builds the world for the request-path tests. setUp puts a scripted HTTP client and a fake
 * reachability into the process, points the settings at the two test bases with a fixed
 * address-book sign prefix, and shows a key window. The API client is created last. logIn writes
 * id, sign and record into the shared session manager. The overlay queries read what the key
 * window holds.
 */
#include "tests/api/ApiWorld.h"

#include "tests/support/KeyWindowOverlays.h"

#include "platform/foundation/Settings.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "session/UserInformationManager.h"

namespace api_test {

ApiWorld::ApiWorld() { setUp(); }

ApiWorld::~ApiWorld() = default;

void ApiWorld::setUp() {
    http = std::make_shared<testing_support::ScriptedHttpClient>();
    app.process().set<platform::HttpClient>(http);
    reachability = std::make_shared<testing_support::FakeReachability>();
    app.process().set<platform::Reachability>(reachability);

    auto settings = platform::Settings::defaults();
    settings.mainApiBase = kMainBase;
    settings.orderApiBase = kOrderBase;
    settings.addressBookSignPrefix = "sig-prefix1";
    platform::Settings::setCurrent(settings);

    window_ = std::make_shared<platform::Window>();
    // Overlays are looked up on the key window, so one must exist before any request shows a hint
    // or toast.
    window_->makeKeyAndVisible();
    client = std::make_shared<AppManager>();
}

void ApiWorld::logIn(const std::string& userId, const std::string& sign, const platform::Json& record) {
    auto session = UserInformationManager::shardUIManager();
    session->setUserID(userId);
    session->setUserSign(sign);
    session->setUserData(record);
}

std::vector<std::string> ApiWorld::busyOverlayTexts() const { return testing_support::busyTexts(); }

std::vector<std::string> ApiWorld::toastTexts() const { return testing_support::toastTexts(); }

std::vector<std::string> ApiWorld::toastIcons() const { return testing_support::toastIcons(); }

std::size_t ApiWorld::overlaysOnKeyWindow() const {
    // Counts every HUD on the key window, fading ones included, unlike the text lists above.
    return platform::ProgressHUD::allHUDsForView(platform::Application::sharedApplication()->keyWindow()).size();
}

}  // namespace api_test
