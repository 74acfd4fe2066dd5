/*
 * Checks the shared Application. The delegate is called when the host triggers an event, and the
 * settings reply comes only once posted work runs. URL openings depend on the installed schemes
 * and are recorded whether they open or not. Each TestProcess gets a fresh application. Touches
 * reach a screen through controls, labels and a pan gesture.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing_support::TestProcess;
using testing_support::UIDriver;

namespace {

struct Delegate : ApplicationDelegate {
    std::vector<std::string> calls;
    bool applicationDidFinishLaunchingWithOptions(Application&, const Json&) override {
        calls.push_back("launch");
        return true;
    }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    // Clearing the badge here is why the badge set to 3 earlier reads 0 at the end.
    void applicationDidReceiveLocalNotification(Application& app, const LocalNotification&) override {
        calls.push_back("local");
        app.setApplicationIconBadgeNumber(0);
    }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&,
                                                                      const std::vector<std::uint8_t>& t) override {
        calls.push_back("token " + std::to_string(t.size()));
    }
    void applicationDidRegisterUserNotificationSettings(Application&, unsigned types) override {
        calls.push_back("settings " + std::to_string(types));
    }
};

TEST(ApplicationTest, DelegateCallsComeWhenTheHostTriggersThem) {
    TestProcess process;
    auto app = Application::sharedApplication();
    auto d = std::make_shared<Delegate>();
    app->setDelegate(d);
    EXPECT_TRUE(app->launch());
    app->setApplicationIconBadgeNumber(3);
    // These calls reach the delegate at once. The settings reply is posted, so it only appears
    // after runPending.
    app->deliverLocalNotification({});
    app->deliverDeviceToken({1, 2, 3, 4});
    // This only counts a registration; the token call in the log comes from deliverDeviceToken.
    app->registerForRemoteNotifications();
    app->registerUserNotificationSettings(UserNotificationTypeBadge | UserNotificationTypeSound |
                                          UserNotificationTypeAlert);
    // Launching logs both "launch" and "active".
    EXPECT_EQ(d->calls, (std::vector<std::string>{"launch", "active", "local", "token 4"}));
    // Runs the posted settings reply; the three flags combined arrive as 7.
    process.loop().runPending();
    EXPECT_EQ(d->calls.back(), "settings 7");
    EXPECT_EQ(app->applicationIconBadgeNumber(), 0);
    EXPECT_EQ(app->remoteNotificationRegistrations(), 1);
}

TEST(ApplicationTest, OpeningUrlsFollowsTheInstalledSchemesAndIsRecorded) {
    TestProcess process;
    auto app = Application::sharedApplication();
    std::vector<std::pair<std::string, bool>> heard;  // what the host hears, opened or not
    app->setURLObserver([&](const std::string& url, bool opened) { heard.emplace_back(url, opened); });
    EXPECT_TRUE(app->openURL("tel://028-12345678"));
    // An uninstalled scheme can neither be checked nor opened, yet the attempt is still recorded
    // and reported to the observer as not opened.
    EXPECT_FALSE(app->canOpenURL("iosamap://navi?lat=30.67"));
    EXPECT_FALSE(app->openURL("iosamap://navi?lat=30.67"));
    app->addInstalledScheme("iosamap");
    // Schemes match without regard to case: the upper-case URL opens once the lower-case scheme is
    // installed.
    EXPECT_TRUE(app->openURL("IOSAMAP://navi"));
    EXPECT_FALSE(app->openURL("not a url"));
    // Each of the four openURL calls is recorded; the canOpenURL check is not.
    EXPECT_EQ(app->requestedURLs().size(), 4u);
    EXPECT_EQ(app->openedURLs(), (std::vector<std::string>{"tel://028-12345678", "IOSAMAP://navi"}));
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"tel://028-12345678", true},
                                                                {"iosamap://navi?lat=30.67", false},
                                                                {"IOSAMAP://navi", true},
                                                                {"not a url", false}}));
}

TEST(ApplicationTest, EachProcessHasItsOwnApplication) {
    std::shared_ptr<Application> first;
    {
        TestProcess process;
        first = Application::sharedApplication();
        // The badge set in the first process does not carry over, so the new application reads 0.
        first->setApplicationIconBadgeNumber(5);
    }
    TestProcess process;
    EXPECT_NE(Application::sharedApplication(), first);
    EXPECT_EQ(Application::sharedApplication()->applicationIconBadgeNumber(), 0);
}

// ---- touches reaching the screen ----------------------------------------------------------------

class FormScreen : public ViewController {
public:
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{20, 100, 280, 40});
    std::shared_ptr<Label> hint = std::make_shared<Label>(Rect{20, 200, 280, 20});
    int backgroundTouches = 0;
    std::vector<double> pans;
    void viewDidLoad() override {
        view()->addSubview(field);
        view()->addSubview(hint);
        auto pan = std::make_shared<PanGestureRecognizer>();
        pan->addTarget(self<FormScreen>(), &FormScreen::panned);
        view()->addGestureRecognizer(pan);
    }
    // Reached by touches that no control takes. Ending editing here takes the focus from the
    // field.
    void touchesBegan(const Touches&, const Event&) override {
        ++backgroundTouches;
        view()->endEditing(true);
    }
    void panned(const std::shared_ptr<GestureRecognizer>& g) {
        // Only the end of a pan is recorded, and only its horizontal translation.
        if (g->state() != GestureRecognizer::State::Ended) return;
        auto pan = std::static_pointer_cast<PanGestureRecognizer>(g);
        pans.push_back(pan->translationInView(view().get()).x);
    }
};

TEST(ApplicationTest, TouchesThatNoControlTakesReachTheScreen) {
    TestProcess process;
    UIDriver ui(process);
    auto window = std::make_shared<Window>();
    auto screen = std::make_shared<FormScreen>();
    window->setRootViewController(NavigationController::withRoot(screen));
    window->makeKeyAndVisible();

    // Typing first taps the field, and the field takes that touch, so no touch reaches the screen.
    ASSERT_TRUE(ui.type(screen->field, "abc"));
    EXPECT_EQ(screen->backgroundTouches, 0);
    ASSERT_TRUE(ui.tap(screen->hint));  // a label passes the touch on
    EXPECT_EQ(screen->backgroundTouches, 1);
    EXPECT_FALSE(screen->field->isFirstResponder());

    // The x distances are 60 − 200 = −140 and 260 − 60 = 200; the y changes are not recorded.
    ui.drag({200, 400}, {60, 420});
    ui.drag({60, 400}, {260, 300});
    EXPECT_EQ(screen->pans, (std::vector<double>{-140, 200}));
}

TEST(ApplicationTest, ANewRootReplacesTheOldScreenInTheWindow) {
    TestProcess process;
    UIDriver ui(process);
    auto guideWindow = std::make_shared<Window>(Rect{0, 0, 320, 568});
    auto guide = std::make_shared<ViewController>();
    guideWindow->setRootViewController(guide);
    guideWindow->makeKeyAndVisible();
    EXPECT_EQ(ui.visibleScreen(), guide);

    auto mainWindow = std::make_shared<Window>();
    auto hall = std::make_shared<ViewController>();
    mainWindow->setRootViewController(NavigationController::withRoot(hall));
    mainWindow->makeKeyAndVisible();
    // The second makeKeyAndVisible makes mainWindow the key window. visibleScreen follows the key
    // window down through its navigation controller to hall.
    EXPECT_EQ(Application::sharedApplication()->keyWindow(), mainWindow);
    EXPECT_EQ(ui.visibleScreen(), hall);
    EXPECT_EQ(ui.navigationStack().size(), 1u);
}

}  // namespace
