/*
 * Drives the waiting-for-approval screen. viewDidLoad shows the navigation bar with a black "重新登录"
 * button on the right. That button and the scene's call button each open a two-button alert
 * through showAlert. One delegate callback handles both alerts and tells them apart by tag: the
 * call alert dials the service number from Settings, and the other ends the session through
 * relogin, which clears the stored sign, id and record and pops back to the StartViewController in
 * the navigation stack.
 */
#include "account/WaitingAuthViewController.h"

#include "account/AccountForm.h"
#include "api/AppManager.h"
#include "orders/StartViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"

WaitingAuthViewController::WaitingAuthViewController() {
    // Whatever JSON value arrives is kept as its description text, and the getter hands that text
    // back as a JSON string.
    registerKey("noReject", [this](const platform::Json& value) { noReject_ = platform::description(value); },
                [this] { return platform::Json(noReject_); });
}

void WaitingAuthViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("等待认证");
    navigationItem().setHidesBackButton(true);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
        nav->navigationBar()->setTintColor(platform::Color::black());
        nav->navigationBar()->setBackgroundImage(platform::Image::named(""), platform::BarMetrics::Default);
    }
    auto item = platform::BarButtonItem::withTitle("重新登录", platform::BarButtonItemStyle::Plain, me(),
                                                   &WaitingAuthViewController::rightDrawerButtonPress);
    item->setTitleTextAttributes({platform::Font::named("Helvetica-Bold", 14.0), platform::Color::black()});
    navigationItem().setRightBarButtonItem(item);
}

void WaitingAuthViewController::callServer(const std::shared_ptr<platform::Button>&) {
    showAlert(kCallAlertTag, "联系我们", "是否拨打客服电话？", "立即拨打");
}

void WaitingAuthViewController::rightDrawerButtonPress() {
    showAlert(kReloginAlertTag, "重新登录",
              "如果我们的客服人员通知您已经通过认证或者您想使用其他账号，可以重新登录来开始使用Tarvolo。", "重登");
}

void WaitingAuthViewController::showAlert(int tag, const std::string& title, const std::string& message,
                                          const std::string& action) {
    // The alert holds the controller only weakly, so an alert on screen does not keep a closed
    // screen alive; the cancel title comes first and the single action title second.
    auto alert = std::make_shared<platform::AlertView>(title, message, std::weak_ptr<platform::AlertViewDelegate>(me()),
                                                       "取消", std::vector<std::string>{action});
    alert->setTag(tag);
    alert->show();
}

void WaitingAuthViewController::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert,
                                                              long buttonIndex) {
    // Cancel sits at index 0 and the one action at index 1, so any other index is a dismissal and
    // does nothing.
    if (buttonIndex != 1) return;
    if (alert->tag() == kCallAlertTag) {
        AccountForm::dial(platform::Settings::current()->waitingServicePhone);
    } else {
        // Any tag other than the call tag leads here, not only kReloginAlertTag.
        relogin();
    }
}

void WaitingAuthViewController::relogin() {
    // Built while the courier id is still stored, so that the platform knows whose token to drop;
    // the answer does not matter.
    AppManager::sharedManager()->changeDeviceToken("", [](const platform::HttpError*, const platform::Json*) {});
    auto session = UserInformationManager::shardUIManager();
    session->setUserSign(std::nullopt);
    session->setUserID(std::nullopt);
    session->setUserData(std::nullopt);
    auto nav = navigationController();
    if (!nav) return;
    // The stack is copied first so that popping inside the loop does not change the list being
    // walked; with no StartViewController in it the session is still cleared, but nothing is
    // popped.
    const auto stack = nav->viewControllers();
    for (const auto& screen : stack) {
        if (std::dynamic_pointer_cast<StartViewController>(screen)) nav->popToViewController(screen, true);
    }
}
