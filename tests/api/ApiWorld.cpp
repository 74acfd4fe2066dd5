#include "tests/api/ApiWorld.h"

#include "platform/foundation/Settings.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "session/UserInformationManager.h"

namespace api_test {

namespace {

std::vector<std::shared_ptr<platform::ProgressHUD>> showingOverlays() {
    std::vector<std::shared_ptr<platform::ProgressHUD>> showing;
    auto window = platform::Application::sharedApplication()->keyWindow();
    for (auto& hud : platform::ProgressHUD::allHUDsForView(window)) {
        if (hud->isShowing()) showing.push_back(hud);
    }
    return showing;
}

bool isToast(const platform::ProgressHUD& hud) { return hud.mode() == platform::ProgressHUD::Mode::CustomView; }

}  // namespace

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
    window_->makeKeyAndVisible();
    client = std::make_shared<AppManager>();
}

void ApiWorld::logIn(const std::string& userId, const std::string& sign, const platform::Json& record) {
    auto session = UserInformationManager::shardUIManager();
    session->setUserID(userId);
    session->setUserSign(sign);
    session->setUserData(record);
}

std::vector<std::string> ApiWorld::busyOverlayTexts() const {
    std::vector<std::string> texts;
    for (auto& hud : showingOverlays()) {
        if (!isToast(*hud)) texts.push_back(hud->labelText());
    }
    return texts;
}

std::vector<std::string> ApiWorld::toastTexts() const {
    std::vector<std::string> texts;
    for (auto& hud : showingOverlays()) {
        if (isToast(*hud)) texts.push_back(hud->labelText());
    }
    return texts;
}

std::vector<std::string> ApiWorld::toastIcons() const {
    std::vector<std::string> icons;
    for (auto& hud : showingOverlays()) {
        auto icon = std::dynamic_pointer_cast<platform::ImageView>(hud->customView());
        if (isToast(*hud) && icon) icons.push_back(icon->image().name());
    }
    return icons;
}

std::size_t ApiWorld::overlaysOnKeyWindow() const {
    return platform::ProgressHUD::allHUDsForView(platform::Application::sharedApplication()->keyWindow()).size();
}

}  // namespace api_test
