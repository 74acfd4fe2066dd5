/*
 * Sets up the application in a fixed order when launching finishes. The order is bar colour, the
 * crash and map singletons, the map manager, the push client and notification registration, the
 * API client stored in the process, analytics, and last the first window. A launch with the
 * first-launched key set goes to changeMainWindow, which builds the drawer around the hall's
 * navigation stack. Otherwise the welcome screen gets its own window. getVisiableVC unwraps the
 * window to the screen on top, and the activation handler uses it to refresh the hall on return.
 */
#include "app/AppDelegate.h"

#include <cmath>

#include "api/AppManager.h"
#include "app/MainDrawerTouchFilter.h"
#include "app/Screens.h"
#include "app/StoryboardScenes.h"
#include "app/UncaughtExceptionHandler.h"
#include "map/GDMapManager.h"
#include "orders/HallRefresh.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Storyboard.h"

namespace {

// 230/255 ≈ 0.902, used for red, green and blue alike, so the bar tint is a light grey.
constexpr double kBarTint = 230.0 / 255.0;
// The three types are OR-ed into one mask, which both registration paths use.
constexpr unsigned kNotificationTypes = platform::UserNotificationTypeBadge | platform::UserNotificationTypeSound |
                                        platform::UserNotificationTypeAlert;
constexpr double kAnalyticsDispatchInterval = 20.0;

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::appDelegate() {
    // Null before the process exists; the cast also gives null when the delegate is of another
    // type.
    if (!platform::Process::exists()) return nullptr;
    return std::dynamic_pointer_cast<AppDelegate>(platform::Application::sharedApplication()->delegate());
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(platform::Application& application,
                                                           const platform::Json&) {
    platform::NavigationBar::appearance().barTintColor = platform::Color::rgba(kBarTint, kBarTint, kBarTint, 1.0);
    isOrderAVShow_ = false;

    UncaughtExceptionHandler::shareInstance();
    GDMapManager::shardGDManager();

    const auto settings = platform::Settings::current();
    mapManager_ = std::make_shared<platform::MapManager>();
    mapManager_->start(settings->mapKey);

    // Push starts before appManager_ is made, so startSdkWith skips its reset of the client id
    // here; once appManager_ exists, pushClientDidRegisterClient passes the id on.
    startSdkWith(settings->pushAppId, settings->pushAppKey, settings->pushAppSecret);
    registerRemoteNotification();

    application.cancelAllLocalNotifications();
    application.setApplicationIconBadgeNumber(0);

    appManager_ = std::make_shared<AppManager>();
    // The manager is kept both in the process's single-instance store, where other code can fetch
    // it, and in appManager_.
    platform::Process::current().set<AppManager>(appManager_);
    appManager_->initParam();

    auto& analytics = platform::Analytics::sharedInstance();
    analytics.trackUncaughtExceptions = true;
    analytics.logLevel = 0;
    analytics.dispatchInterval = kAnalyticsDispatchInterval;
    analytics.trackerWithTrackingId(settings->analyticsTrackingId);

    auto defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults->boolForKey(kFirstLaunchedKey)) {
        changeMainWindow();
    } else {
        // Nothing reads these two; they are kept for the record of a first launch.
        defaults->setBool(true, "showUserLead_01");
        defaults->setBool(true, "showUserLead_02");
        welcomeUserView_ = std::make_shared<WelcomeUserViewController>();
        // Only the height follows the screen, floored to a whole number; the width is fixed at
        // 320.
        const double height = std::floor(platform::Device::current()->screenSize().height);
        window_ = std::make_shared<platform::Window>(platform::Rect{0, 0, 320, height});
        window_->setRootViewController(welcomeUserView_);
        window_->makeKeyAndVisible();
    }
    // The API client's check of location services tells the courier by a toast, which needs a
    // window, and one that the first screen's own first moves do not clear (the hall that leaves
    // for the login screen hides every overlay): it runs once those have.
    std::weak_ptr<AppManager> manager = appManager_;
    // The weak pointer lets the posted task do nothing if the manager is gone by the time it runs.
    platform::mainLoop().post([manager] {
        if (auto client = manager.lock()) client->checkLocationServicesEnabled();
    });
    return true;
}

void AppDelegate::registerRemoteNotification() {
    auto application = platform::Application::sharedApplication();
    // From version 8, remote notifications and the user settings are registered in two calls;
    // older systems register the types in one.
    if (platform::Device::current()->systemVersionNumber() >= 8) {
        application->registerForRemoteNotifications();
        application->registerUserNotificationSettings(kNotificationTypes);
    } else {
        application->registerForRemoteNotificationTypes(kNotificationTypes);
    }
}

void AppDelegate::changeMainWindow() {
    auto board = platform::Storyboard::storyboardWithName(StoryboardScenes::kStoryboardName);
    auto menu = board->instantiateViewControllerWithIdentifier(StoryboardScenes::kMenuScene);
    auto hall = board->instantiateViewControllerWithIdentifier(StoryboardScenes::kHallScene);
    // The hall is the root of a navigation stack that becomes the drawer's centre; getVisiableVC
    // depends on that centre being a NavigationController.
    auto nav = platform::NavigationController::withRoot(hall);

    drawerController_ = std::make_shared<platform::DrawerController>(nav, menu);
    drawerController_->setOpenDrawerGestureModeMask(kDrawerOpenGestureMask);
    drawerController_->setCloseDrawerGestureModeMask(kDrawerCloseGestureMask);
    drawerController_->setDrawerVisualStateBlock(
        [](platform::DrawerController& drawer, platform::DrawerSide side, double percentVisible) {
            // Each visual update asks the shared manager for the block of that side; a side
            // without a block gets no change.
            auto block = DrawerVisualStateManager::sharedManager()->drawerVisualStateBlockForDrawerSide(side);
            if (block) block(drawer, side, percentVisible);
        });
    drawerController_->setGestureShouldReceiveTouch(&MainDrawerTouchFilter::gestureRecognizerShouldReceiveTouch);

    // A new window replaces whatever window_ held, so getVisiableVC reads the drawer from here on.
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(drawerController_);
    window_->makeKeyAndVisible();
}

std::shared_ptr<platform::ViewController> AppDelegate::getVisiableVC() const {
    if (!window_) return nullptr;
    auto root = window_->rootViewController();
    if (auto drawer = std::dynamic_pointer_cast<platform::DrawerController>(root)) {
        auto center = std::dynamic_pointer_cast<platform::NavigationController>(drawer->centerViewController());
        return center ? center->visibleViewController() : nullptr;
    }
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(root)) return nav->visibleViewController();
    return root;
}

void AppDelegate::applicationDidBecomeActive(platform::Application&) {
    // The launch's own activation only sets the flag; each later return to the front refreshes the
    // hall, and only when the hall is the visible screen.
    if (activatedOnce_) {
        if (auto hall = std::dynamic_pointer_cast<HallRefresh>(getVisiableVC())) hall->hallRefresh();
    }
    activatedOnce_ = true;
}

void AppDelegate::applicationDidReceiveLocalNotification(platform::Application& application,
                                                         const platform::LocalNotification&) {
    application.setApplicationIconBadgeNumber(0);
}

std::shared_ptr<platform::ImageView> AppDelegate::windowBackground() {
    // Built on the first call and kept, so every caller gets the same image view.
    if (!windowBackground_)
        windowBackground_ = std::make_shared<platform::ImageView>(platform::Image::named("Window Background"));
    return windowBackground_;
}
