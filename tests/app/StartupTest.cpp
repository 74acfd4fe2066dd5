/*
 * Checks the app delegate's launch: the order of its start-up steps, the settings each service
 * gets, the choice between the first-launch guide and the main window, and how the shell reacts to
 * taps, activation, local notifications and location services being off. Order is read through
 * stepsDone, which infers each finished step from the state it leaves in the process. Two probe
 * services installed before launch take a snapshot of stepsDone when start-up reaches them, so the
 * order is checked at three points: push start, network-monitor start and the end of launch. Each
 * test builds its own AppHarness, and the tests read shared singletons only while that harness is
 * alive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "api/AppManager.h"
#include "app/AppDelegate.h"
#include "app/UncaughtExceptionHandler.h"
#include "map/GDMapManager.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/DrawerController.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableViewCell.h"
#include "tests/app/ShellScreens.h"
#include "tests/support/AppHarness.h"

using platform::Application;
using platform::NavigationController;
using platform::ViewController;
using testing::Contains;
using testing::Not;
using testing_support::AppHarness;

namespace {

// A stored session: the hall stays on screen, checking it.
const AppHarness::Session kCourier{"7", "sign-7"};

// The start-up steps that have run so far, by what each leaves behind.
std::vector<std::string> stepsDone() {
    // Each step is tested in a fixed sequence, so the result lists what has happened in that
    // sequence, not in the order things ran. A snapshot that equals a prefix of the full list
    // therefore means exactly the earlier steps have run and none of the later ones.
    auto delegate = AppDelegate::appDelegate();
    auto& process = platform::Process::current();
    auto application = Application::sharedApplication();
    std::vector<std::string> done;
    if (platform::NavigationBar::appearance().barTintColor) done.push_back("bar tint");
    if (process.get<UncaughtExceptionHandler>()) done.push_back("crash recorder");
    if (process.get<GDMapManager>()) done.push_back("position reporter");
    if (delegate->mapManager() && delegate->mapManager()->isStarted()) done.push_back("map");
    if (delegate->pushClient()) done.push_back("push");
    if (application->remoteNotificationRegistrations() > 0) done.push_back("remote notifications");
    // This step counts as done only when no local notification is left and the badge is zero.
    // RunsItsStepsInOrder schedules one notification and sets the badge to 5 before launch, so
    // this stays false until start-up clears both.
    if (application->scheduledLocalNotifications().empty() && application->applicationIconBadgeNumber() == 0)
        done.push_back("notifications cleared");
    if (delegate->appManager()) done.push_back("api client");
    // Analytics is recognised only by dispatchInterval being exactly 20.0, the value
    // HandsEachServiceItsSettings expects start-up to set.
    if (platform::Analytics::sharedInstance().dispatchInterval == 20.0) done.push_back("analytics");
    if (delegate->window()) done.push_back("window");
    return done;
}

// A push client that notes how far start-up has come when it is started.
class ProbePush final : public platform::PushClient {
public:
    std::vector<std::string> seen;
    bool startSdk(const std::string&, const std::string&, const std::string&, const std::string&,
                  std::weak_ptr<platform::PushClientDelegate>) override {
        // Records how far start-up had got when it started the push SDK. Every later call
        // overwrites the snapshot.
        seen = stepsDone();
        // Reporting success lets start-up go on as if the SDK came up.
        return true;
    }
    void stopSdk() override {}
    Status status() const override { return StatusStarted; }
    std::string clientId() const override { return {}; }
    void registerDeviceToken(const std::string&) override {}
    std::optional<std::string> retrivePayloadById(const std::string&) override { return std::nullopt; }
};

// A network monitor that notes how far start-up has come when the API client starts it.
class ProbeReachability final : public platform::Reachability {
public:
    std::vector<std::string> seen;
    platform::NetworkStatus currentReachabilityStatus() override { return platform::NetworkStatus::ReachableViaWiFi; }
    // Records the start-up state first, then calls the base notifier so monitoring still starts as
    // usual.
    bool startNotifier() override {
        seen = stepsDone();
        return Reachability::startNotifier();
    }
};

}  // namespace

TEST(Startup, RunsItsStepsInOrder) {
    auto push = std::make_shared<ProbePush>();
    auto monitor = std::make_shared<ProbeReachability>();
    // beforeLaunch runs before the delegate launches, so the probes registered in the process are
    // the services start-up picks up. The pending notification and the badge of 5 make the
    // "notifications cleared" step observable.
    AppHarness app({.beforeLaunch = [&](AppHarness& h) {
        h.process.process().set<platform::PushClient>(push);
        h.process.process().set<platform::Reachability>(monitor);
        platform::LocalNotification later;
        later.alertBody = "later";
        Application::sharedApplication()->scheduleLocalNotification(later);
        Application::sharedApplication()->setApplicationIconBadgeNumber(5);
    }});

    // The push SDK starts after the map and before remote-notification registration.
    EXPECT_EQ(push->seen, (std::vector<std::string>{"bar tint", "crash recorder", "position reporter", "map"}));
    // The network monitor starts with the API client, after notification clean-up and before
    // analytics and the window.
    EXPECT_EQ(monitor->seen, (std::vector<std::string>{"bar tint", "crash recorder", "position reporter", "map", "push",
                                                       "remote notifications", "notifications cleared",
                                                       "api client"}));
    // After launch, all ten steps have left their trace.
    EXPECT_EQ(stepsDone(), (std::vector<std::string>{"bar tint", "crash recorder", "position reporter", "map", "push",
                                                     "remote notifications", "notifications cleared", "api client",
                                                     "analytics", "window"}));
}

TEST(Startup, HandsEachServiceItsSettings) {
    AppHarness app;
    // A channel value of 230 on a 255 scale, about 0.902, the same for red, green and blue.
    const double tint = 230.0 / 255.0;
    EXPECT_EQ(platform::NavigationBar::appearance().barTintColor, platform::Color::rgba(tint, tint, tint, 1.0));
    EXPECT_EQ(app.delegate->mapManager()->key(), "test-map-key");
    // Exactly one push start; the reference below would be out of range if there were none.
    ASSERT_EQ(app.push->starts().size(), 1u);
    const auto& start = app.push->starts()[0];
    EXPECT_EQ(start.appId, "test-push-app");
    EXPECT_EQ(start.appKey, "test-push-key");
    EXPECT_EQ(start.appSecret, "test-push-secret");
    EXPECT_EQ(start.appVersion, "0.0.0");
    EXPECT_EQ(app.delegate->sdkStatus(), 1);
    auto& analytics = platform::Analytics::sharedInstance();
    EXPECT_TRUE(analytics.trackUncaughtExceptions);
    EXPECT_EQ(analytics.logLevel, 0);
    EXPECT_EQ(analytics.dispatchInterval, 20.0);
    EXPECT_EQ(analytics.trackingIds(), std::vector<std::string>{"test-tracking-id"});
    EXPECT_FALSE(app.delegate->isOrderAVShow());
}

TEST(Startup, RegistersForRemoteNotificationsTheWayTheSystemAsks) {
    struct Case {
        std::string systemVersion;
        unsigned remoteTypes, userTypes;
    };
    // On 8.0 and 9.3 the types go through user-notification registration with no remote types. On
    // 7.1.2 they go through remote registration. Each system version registers exactly once.
    for (const Case& c : {Case{"9.3", 0, 7}, Case{"8.0", 0, 7}, Case{"7.1.2", 7, 0}}) {
        // Each case builds a fresh harness, so the registration count starts from nothing every
        // time.
        AppHarness app({.systemVersion = c.systemVersion});
        auto application = Application::sharedApplication();
        EXPECT_EQ(application->remoteNotificationRegistrations(), 1) << c.systemVersion;
        EXPECT_EQ(application->remoteNotificationTypes(), c.remoteTypes) << c.systemVersion;
        EXPECT_EQ(application->userNotificationTypes(), c.userTypes) << c.systemVersion;
    }
}

TEST(Startup, FirstLaunchShowsTheGuideInAWindowOfWholePoints) {
    // firstLaunched false means the first-launch flag is not yet stored, so the guide shows. The
    // fractional screen height of 480.6 checks that the window is cut to whole points.
    AppHarness app({.firstLaunched = false, .session = kCourier, .screen = {320, 480.6}});
    // A weak reference keeps the test from holding the guide window alive, which lets the test
    // check below that it is released after the switch.
    std::weak_ptr<platform::Window> guideWindow = app.delegate->window();
    ASSERT_TRUE(guideWindow.lock());
    // The height 480.6 becomes 480: it is rounded down, not up to 481.
    EXPECT_EQ(guideWindow.lock()->frame(), (platform::Rect{0, 0, 320, 480}));
    EXPECT_TRUE(guideWindow.lock()->isKeyWindow());
    EXPECT_EQ(guideWindow.lock()->rootViewController(), app.delegate->welcomeUserView());
    EXPECT_EQ(app.delegate->getVisiableVC(), app.delegate->welcomeUserView());
    EXPECT_FALSE(app.delegate->drawerController());

    EXPECT_TRUE(app.defaults().boolForKey("showUserLead_01"));
    EXPECT_TRUE(app.defaults().boolForKey("showUserLead_02"));
    // Only the guide writes this flag, when the courier leaves it. Launch leaves the key unset.
    EXPECT_FALSE(app.defaults().objectForKey("firstLaunched1.0")) << "the guide sets it when the courier leaves";
    EXPECT_TRUE(app.delegate->appManager());
    EXPECT_TRUE(platform::Process::current().get<GDMapManager>());

    // What the guide does when the courier leaves it.
    app.delegate->changeMainWindow();
    // Settling lets the hall appear and start checking the stored session before the visible
    // screen is read.
    app.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<StartViewController>(app.delegate->getVisiableVC()))
        << "the hall, checking the stored session";
    EXPECT_TRUE(app.delegate->window()->isKeyWindow());
    // The guide's window is gone once the main window takes over, leaving exactly one window.
    EXPECT_TRUE(guideWindow.expired());
    EXPECT_EQ(Application::sharedApplication()->windows().size(), 1u);
}

TEST(Startup, LaterLaunchesShowTheMainWindowAtOnce) {
    AppHarness app;
    EXPECT_FALSE(app.defaults().objectForKey("showUserLead_01"));
    EXPECT_FALSE(app.delegate->welcomeUserView());
    auto drawer = app.drawer();
    ASSERT_TRUE(drawer);
    EXPECT_EQ(app.delegate->window()->rootViewController(), drawer);
    // The harness's default screen is 320 by 568, and the main window takes all of it.
    EXPECT_EQ(app.delegate->window()->frame(), (platform::Rect{0, 0, 320, 568}));
    EXPECT_TRUE(std::dynamic_pointer_cast<MenuViewController>(drawer->leftDrawerViewController()));
    EXPECT_FALSE(drawer->rightDrawerViewController());
    ASSERT_TRUE(app.centerNav());
    EXPECT_TRUE(std::dynamic_pointer_cast<StartViewController>(app.centerNav()->viewControllers().front()));
    EXPECT_EQ(drawer->openDrawerGestureModeMask(), 14u);
    EXPECT_EQ(drawer->closeDrawerGestureModeMask(), 126u);
    // currentNav is set by the hall when it appears, not by launch itself.
    EXPECT_EQ(app.delegate->currentNav(), app.centerNav()) << "the hall handed over its stack on appearing";
    EXPECT_EQ(app.ui.visibleScreen(), app.delegate->getVisiableVC());
}

TEST(Startup, TheDrawerTapClosesItExceptOnACellsContent) {
    // An approved hall has no session check waiting for an answer, so taps and timers here reach
    // only the drawer.
    AppHarness app({.approvedHall = true});
    auto drawer = app.drawer();
    // A row of the menu, as its table lays it out.
    auto content = std::make_shared<platform::TableViewCellContentView>(platform::Rect{0, 300, 280, 44});
    drawer->leftDrawerViewController()->view()->addSubview(content);

    drawer->openDrawerSide(platform::DrawerSide::Left, false);
    app.settle();
    EXPECT_EQ(app.ui.tapAt({100, 320}), content);
    // A second of simulated time gives any close animation the tap might start room to finish
    // before the side is read.
    app.advance(1);
    EXPECT_EQ(drawer->openSide(), platform::DrawerSide::Left) << "a cell's content keeps its touch";

    // A tap on the menu outside any cell's content closes the drawer.
    app.ui.tapAt({100, 150});
    app.advance(1);
    EXPECT_EQ(drawer->openSide(), platform::DrawerSide::None);
}

// getVisiableVC reaches the deepest screen: the top of the centre stack, a controller presented
// from the menu, the top of that controller's own stack, or a bare controller presented from the
// hall.
TEST(Startup, TheVisibleScreenFollowsPushesAndPresentations) {
    AppHarness app({.approvedHall = true});
    auto nav = app.centerNav();
    auto hall = nav->viewControllers().front();
    EXPECT_EQ(app.delegate->getVisiableVC(), hall);

    auto pushed = std::make_shared<ViewController>();
    nav->pushViewController(pushed, false);
    EXPECT_EQ(app.delegate->getVisiableVC(), pushed);
    // Popping and dismissing between steps returns the visible screen to the hall, so each step
    // starts from the same place.
    nav->popViewControllerAnimated(false);

    // A menu screen: presented from the drawer's menu inside a navigation controller of its own.
    auto menuScreen = std::make_shared<ViewController>();
    app.drawer()->leftDrawerViewController()->presentViewController(NavigationController::withRoot(menuScreen), false);
    EXPECT_EQ(app.delegate->getVisiableVC(), menuScreen);
    auto deeper = std::make_shared<ViewController>();
    menuScreen->navigationController()->pushViewController(deeper, false);
    EXPECT_EQ(app.delegate->getVisiableVC(), deeper);
    menuScreen->dismissViewControllerAnimated(false);

    auto bare = std::make_shared<ViewController>();
    hall->presentViewController(bare, false);
    EXPECT_EQ(app.delegate->getVisiableVC(), bare);
}

TEST(Startup, ActivationRefreshesTheVisibleHallOnlyAfterTheFirst) {
    AppHarness app({.session = kCourier});
    auto hall = std::dynamic_pointer_cast<StartViewController>(app.centerNav()->viewControllers().front());
    // The launch's own activation puts up the hall's appearance overlay and does not count as a
    // refresh.
    EXPECT_TRUE(shell_test::hallsAppearanceOverlayShows(hall)) << "the activation that comes with the launch";

    // The counter is taken after approval, so only refreshes caused by the activations below are
    // counted.
    app.approveHall();
    shell_test::HallRefreshes refreshes(app);
    auto application = Application::sharedApplication();
    // A full background, foreground and active cycle while the hall is visible gives exactly one
    // refresh.
    application->enterBackground();
    application->enterForeground();
    application->becomeActive();
    EXPECT_EQ(refreshes.count(), 1);

    // With another screen pushed over it the hall is no longer visible, so reactivating leaves the
    // count at 1.
    app.centerNav()->pushViewController(std::make_shared<ViewController>(), false);
    application->resignActive();
    application->becomeActive();
    EXPECT_EQ(refreshes.count(), 1) << "another screen is visible";
}

TEST(Startup, ALocalNotificationClearsTheBadge) {
    AppHarness app;
    auto application = Application::sharedApplication();
    application->setApplicationIconBadgeNumber(4);
    // Any local notification, even an empty one, takes the badge from 4 to 0.
    application->deliverLocalNotification(platform::LocalNotification());
    EXPECT_EQ(application->applicationIconBadgeNumber(), 0);
}

// Location services off: the start-up's check tells the courier once a window is there to show it,
// for 3.0 s, whichever window comes first.
TEST(Startup, LocationServicesOffIsToldOnceTheWindowIsUp) {
    // firstLaunched true gives the main window with no session, and false gives the guide. The
    // toast must appear in whichever window is up.
    for (bool firstLaunched : {true, false}) {
        SCOPED_TRACE(firstLaunched ? "main window, nobody logged in" : "first-launch guide");
        AppHarness app({.firstLaunched = firstLaunched, .locationServicesEnabled = false});
        EXPECT_THAT(app.toastTexts(), Contains("请打开定位服务"));
        EXPECT_TRUE(app.delegate->window()->isKeyWindow());
        // At 2.9 s the toast still shows. Another 0.1 s reaches 3.0 s, and after the HUD's fade
        // duration it is gone.
        app.advance(2.9);
        EXPECT_THAT(app.toastTexts(), Contains("请打开定位服务"));
        app.advance(0.1 + platform::ProgressHUD::kFadeDuration);
        EXPECT_THAT(app.toastTexts(), Not(Contains("请打开定位服务")));
    }
    // With services on, start-up tells nothing.
    AppHarness app;
    // The harness's default has location services on, so launch shows no toast at all.
    EXPECT_TRUE(app.toastTexts().empty());
}
