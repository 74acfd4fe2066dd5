/*
 * Runs the about page. viewDidLoad fills the version label and puts the logout button on the bar,
 * and the three rows call phone, rating and guild. The call and the logout both go through one
 * confirm alert, told apart by tag in alertViewClickedButtonAtIndex, which acts only on the
 * confirm button. Logout clears the stored session and closes the page.
 */
#include "info/AboutUsViewController.h"

#include "api/AppManager.h"
#include "orders/ReturnBar.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/kit/PhotoBrowser.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "session/UserInformationManager.h"

void AboutUsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setUpReturnBar(*this, "关于我们", &AboutUsViewController::leftDrawerButtonPress);
    verLabel->setText(platform::format("当前版本:%@", platform::BundleInfo::versionText));
    // The guide's list is emptied on each load; guild() shows whatever imgArray holds when it is
    // pressed.
    imgArray.clear();
    if (auto intro = view()->viewWithTag(kIntroTag)) intro->setUserInteractionEnabled(false);
    navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withTitle("注销", platform::BarButtonItemStyle::Plain, self<AboutUsViewController>(),
                                           &AboutUsViewController::rightDrawerButtonPress));
}

void AboutUsViewController::leftDrawerButtonPress() { dismissViewControllerAnimated(false); }

void AboutUsViewController::ask(const std::string& title, const std::string& message, const std::string& confirm,
                                int tag) {
    auto alert = std::make_shared<platform::AlertView>(
        title, message, std::weak_ptr<platform::AlertViewDelegate>(self<AboutUsViewController>()), "取消",
        std::vector<std::string>{confirm});
    alert->setTag(tag);
    alert->show();
}

void AboutUsViewController::phone(const std::shared_ptr<platform::Button>&) {
    ask("联系我们", "联系Tarvolo请拨打客服电话", "立即拨打", kCallAlertTag);
}

void AboutUsViewController::rightDrawerButtonPress() { ask("注销", "是否注销当前账号？", "确认", kLogoutAlertTag); }

void AboutUsViewController::rating(const std::shared_ptr<platform::Button>&) {
    platform::Application::sharedApplication()->openURL(platform::Settings::current()->rateStorePage);
}

void AboutUsViewController::guild(const std::shared_ptr<platform::Button>&) {
    std::vector<platform::BrowserPhoto> photos;
    for (const auto& address : imgArray) photos.push_back({address, {}});
    auto browser = std::make_shared<platform::PhotoBrowser>();
    browser->setPhotos(std::move(photos));
    browser->setCurrentPhotoIndex(0);
    browser->show();
}

void AboutUsViewController::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert,
                                                          long buttonIndex) {
    // Cancel does nothing. Any tag other than kCallAlertTag, kLogoutAlertTag included, leads to
    // logout.
    if (buttonIndex != 1) return;
    if (alert->tag() == kCallAlertTag)
        platform::Application::sharedApplication()->openURL(
            platform::format("tel://%@", platform::Settings::current()->servicePhone));
    else logout();
}

void AboutUsViewController::logout() {
    // Both requests are built now, while the courier id is still stored; their replies change nothing.
    if (auto manager = AppManager::sharedManager()) {
        manager->setLocService(nullptr);
        manager->changeDeviceToken("", [](const platform::HttpError*, const platform::Json*) {});
        manager->changeGPS0WithCallBack([](const platform::HttpError*, const platform::Json*) {});
    }
    auto session = UserInformationManager::shardUIManager();
    // The sign, id and data are cleared whether the requests above succeed or fail, and also when
    // no manager exists and nothing was sent.
    session->setUserSign(std::nullopt);
    session->setUserID(std::nullopt);
    session->setUserData(std::nullopt);
    // Closes without animation, as the back button does.
    dismissViewControllerAnimated(false);
}
