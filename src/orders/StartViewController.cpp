// The hall's screen: its set-up, appearance with the session check and its routing, bar buttons
// and segues. Its scene is StartViewControllerScene.cpp, the list StartViewControllerList.cpp, the
// daily picture StartViewControllerPicture.cpp.
#include "orders/StartViewController.h"

#include "api/AppManager.h"
#include "api/WKRequestBase.h"
#include "app/AppDelegate.h"
#include "orders/OrderModel.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "session/UserInformationManager.h"
#include "util/ViewGeometry.h"
#include "widgets/MessageHUD.h"
#include "widgets/QueryBtn.h"

using platform::Json;

namespace {

// The key window is looked up on each call, so the overlays of whichever window is key at that
// moment are the ones hidden.
std::shared_ptr<platform::Window> keyWindow() { return platform::Application::sharedApplication()->keyWindow(); }

void hideAllOverlays() { platform::ProgressHUD::hideAllHUDsForView(keyWindow(), true); }

// Closes the drawer only when a side is open; with no drawer controller nothing happens.
void closeOpenDrawer() {
    auto drawer = AppDelegate::appDelegate()->drawerController();
    if (drawer && drawer->openSide() != platform::DrawerSide::None) drawer->closeDrawerAnimated(true);
}

// Systems from 7.0 to 8.0 show the busy overlay once the hall has appeared; the others as it
// appears, and only with the network up.
bool overlayOnAppeared() {
    // Both ends count, so 7.0, 7.1 and 8.0 show the overlay on appearing, while 6.1 and 8.1 show
    // it in viewWillAppear.
    const double version = platform::Device::current()->systemVersionNumber();
    return version >= 7.0 && version <= 8.0;
}

constexpr const char* kSessionExpired = "您的登录信息已失效，请重新登录";
// Seconds between the expired-session error, shown for 1.0 s, and the push of the login page.
constexpr double kLoginDelay = 1.1;
// The tag by which viewWillDisappear finds a queued alert on the view and dismisses it.
constexpr int kStaleAlertTag = 785;

}  // namespace

// ---- set-up -----------------------------------------------------------------------------------

void StartViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (noList) view()->bringSubviewToFront(noList);
    if (auto nav = navigationController()) nav->navigationBar()->setTintColor(platform::Color::black());
    navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Image::named("task_ico_personal_center_black"),
                                           platform::BarButtonItemStyle::Plain, me(),
                                           &StartViewController::leftDrawerButtonPress),
        true);
    navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withImage(platform::Image::named("homepage_ico_news"),
                                           platform::BarButtonItemStyle::Plain, me(),
                                           &StartViewController::rightDrawerButtonPress),
        true);
    setTitle("任务大厅");
    // The list is built once here; setUpList reads reBtn's frame for the list's bottom inset.
    setUpList();
    // Raised again after setUpList, whose list would otherwise lie over the floating refresh
    // button.
    if (auto button = reBtn.lock()) view()->bringSubviewToFront(button);
}

// ---- appearance -------------------------------------------------------------------------------

void StartViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Parks the banner at its hidden place on every appearance: a 44-point banner gets its top at
    // -20, while queryBtnShow(true) slides it down to 64.
    setOriginS(*qBtn, {0, heightS(*qBtn) - 64});
    closeOpenDrawer();
    // Added on each appearance and removed in viewWillDisappear, so position results reach
    // changeGPSOK only while the hall is shown.
    platform::NotificationCenter::defaultCenter()->addObserver(me(), &StartViewController::changeGPSOK, "changeGPSOK");
    hideAllOverlays();
    closeOpenDrawer();
    // Without network the hall stops here: no busy overlay, push registration or session check.
    if (!WKRequestBase::checkNetworkState()) return;
    // Kept in iOS7HUD so that the login branch below can hide it.
    if (!overlayOnAppeared()) iOS7HUD = MessageHUD::showMessag(std::string(kBusyText), keyWindow());

    auto app = AppDelegate::appDelegate();
    // The stored device token is registered only when the push SDK is not yet registered and both
    // the token and the push client exist.
    if (app->sdkStatus() != platform::PushClient::StatusRegistered && app->deviceToken() && app->pushClient()) {
        app->pushClient()->registerDeviceToken(*app->deviceToken());
    }
    auto manager = AppManager::sharedManager();
    // The token change is sent only when both a user and a client id are known.
    if (UserInformationManager::shardUIManager()->userID() && manager->clientId()) {
        manager->changeDeviceToken(*manager->clientId(), nullptr);
    }
    app->setCurrentNav(navigationController());

    // A stored "userSign" means a session to check, and its reply routes the courier; without one,
    // the login page is pushed on a later turn of the main loop.
    if (platform::UserDefaults::standardUserDefaults()->objectForKey("userSign")) {
        manager->checkUserWithCallBack([hall = me()](const platform::HttpError*, const Json* reply) {
            hall->routeSession(reply);
        });
    } else {
        platform::mainLoop().post([hall = me()] {
            // No session check will come to take the busy overlay away, and over the login
            // screen it would take every touch.
            if (hall->iOS7HUD) hall->iOS7HUD->hide(true);
            hall->pushLoginPage();
        });
    }
}

void StartViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!overlayOnAppeared()) return;
    hideAllOverlays();
    iOS7HUD = MessageHUD::showMessag(std::string(kBusyText), keyWindow());
}

void StartViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    platform::NotificationCenter::defaultCenter()->removeObserver(this, "changeGPSOK");
    platform::Application::sharedApplication()->setStatusBarStyle(platform::StatusBarStyle::Default, false);
    if (auto alert = std::dynamic_pointer_cast<platform::QueuedAlert>(view()->viewWithTag(kStaleAlertTag))) {
        alert->dismissWithClickedButtonIndex(0, false);
    }
    // Dropping the handle does not take the overlay down; hideAllOverlays on the next line does.
    iOS7HUD.reset();
    hideAllOverlays();
    // Rows are dropped on leaving, so no row's button can act while the hall is hidden.
    emptyRows();
    // Out of sight the hall hears no position result: what was under way will not end here.
    refreshing_ = false;
    refreshAgain_ = false;
    stopAwaitingPosition();
}

void StartViewController::routeSession(const Json* reply) {
    hideAllOverlays();
    // Any code other than 20011 shows the expired-session error and leads to the login page. With
    // 20011 the data decides: an empty user_name goes to the profile page, is_authentication 1
    // stores the session and loads the daily picture, and anything else goes to the waiting page.
    if (platform::integerValue(platform::lookup(reply, "code")) != 20011) {
        MessageHUD::showError(std::string(kSessionExpired), keyWindow(), 1.0);
        platform::mainLoop().postAfter(kLoginDelay, [hall = me()] { hall->pushLoginPage(); });
        return;
    }
    const Json* data = platform::lookup(reply, "data");
    if (platform::isNull(platform::lookup(data, "user_name"))) {
        performSegueWithIdentifier("goSubmitProfile", me());
    } else if (platform::integerValue(platform::lookup(data, "is_authentication")) == 1) {
        auto manager = AppManager::sharedManager();
        manager->checkUser(*reply);
        std::weak_ptr<StartViewController> weak = me();
        // A weak pointer, so that a pending picture request neither keeps a closed hall alive nor
        // calls into it.
        manager->loadHomepageImageWithCallBack([weak](const platform::HttpError*, const Json* picture) {
            if (auto hall = weak.lock()) hall->loadHomepageImageOK(picture);
        });
    } else {
        performSegueWithIdentifier("goWait2", me());
    }
}

// Pushed without animation; with no navigation controller nothing is shown.
void StartViewController::pushLoginPage() {
    auto nav = navigationController();
    if (!nav) return;
    nav->pushViewController(
        platform::Storyboard::storyboardWithName("Storyboard")->instantiateViewControllerWithIdentifier("loginPage"),
        false);
}

// ---- bar buttons, refresh and segues ----------------------------------------------------------

void StartViewController::hallRefresh() {
    // A stream of new-order pushes would otherwise start a refresh each, every one sweeping the
    // overlays away and asking for a fix and a list again before the last one has come.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    // With no refresh under way it runs at once; otherwise only the flag is set, and refreshEnded
    // runs it.
    renew();
}

// A plain header refresh without hallRefresh's check, so it can start one while another is still
// waiting for its position.
void StartViewController::renew() { headerRereshing(); }

void StartViewController::leftDrawerButtonPress() {
    auto drawer = AppDelegate::appDelegate()->drawerController();
    if (!drawer) return;
    // The same button toggles: it closes whichever side is open, else it opens the left one.
    if (drawer->openSide() != platform::DrawerSide::None) {
        drawer->closeDrawerAnimated(true);
    } else {
        drawer->openDrawerSide(platform::DrawerSide::Left, true);
    }
}

void StartViewController::rightDrawerButtonPress() { performSegueWithIdentifier("goMsgPage", me()); }

// Each identifier hands over other keys: startOrderId, set by a row tap or by submitOrder, goes
// out as "order_id" or "issueId". For "mapDetail" with a chosen model, a missing merchant or
// position goes out as an empty Json, which the map page reads as no name or a position of 0.
void StartViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any&) {
    const auto& destination = segue.destinationViewController();
    const std::string& id = segue.identifier();
    if (id == "goInserver") {
        destination->setValueForKey(startOrderId, "order_id");
    } else if (id == "hallToStart") {
        destination->setValueForKey(startOrderId, "issueId");
    } else if (id == "mapDetail" && startModel) {
        destination->setValueForKey(startModel->merchant ? Json(*startModel->merchant) : Json(), "shopName");
        destination->setValueForKey(startModel->merchantLatitude.value_or(Json()), "shopLat");
        destination->setValueForKey(startModel->merchantLongitude.value_or(Json()), "shopLoc");
    }
}
