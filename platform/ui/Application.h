#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ViewController.h"

namespace platform {

class Application;
class Window;

// A notification the app schedules for itself (the phone's UILocalNotification).
struct LocalNotification {
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    double fireDate = 0;
    int applicationIconBadgeNumber = 0;
    Json userInfo;
};

enum UserNotificationType : unsigned {
    UserNotificationTypeNone = 0,
    UserNotificationTypeBadge = 1u << 0,
    UserNotificationTypeSound = 1u << 1,
    UserNotificationTypeAlert = 1u << 2,
};

// The application's delegate (the phone's UIApplicationDelegate). Hosts and tests trigger the calls
// through Application's driving operations.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(Application&, const Json& options) {
        (void)options;
        return true;
    }
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveLocalNotification(Application&, const LocalNotification&) {}
    virtual void applicationDidReceiveRemoteNotification(Application&, const Json& userInfo) { (void)userInfo; }
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&,
                                                                              const std::vector<std::uint8_t>& token) {
        (void)token;
    }
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& error) {
        (void)error;
    }
    virtual void applicationDidRegisterUserNotificationSettings(Application&, unsigned types) { (void)types; }
};

// The running application (the phone's UIApplication), one per Process.
class Application : public Responder {
public:
    enum class State { Active, Inactive, Background };

    static std::shared_ptr<Application> sharedApplication();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    // Visible windows that are still alive, in the order they were first shown.
    std::vector<std::shared_ptr<Window>> windows() const;
    State applicationState() const { return state_; }

    // ---- driving (hosts and tests)
    // didFinishLaunching, then didBecomeActive, as the phone does at start.
    bool launch(const Json& options = nullptr);
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void deliverLocalNotification(const LocalNotification& notification);
    void deliverRemoteNotification(const Json& userInfo);
    void deliverDeviceToken(const std::vector<std::uint8_t>& token);
    void failRemoteRegistration(const std::string& error);

    // ---- opening other apps: a URL opens when its scheme is installed; every call is recorded
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    void setInstalledSchemes(std::set<std::string> schemes) { schemes_ = std::move(schemes); }
    void addInstalledScheme(const std::string& scheme) { schemes_.insert(scheme); }
    // Every URL passed to openURL, opened or not, in order; and those that opened.
    const std::vector<std::string>& requestedURLs() const { return requested_; }
    const std::vector<std::string>& openedURLs() const { return opened_; }
    // The host hears of every URL passed to openURL and whether it opened: where the phone would
    // leave the app for a call or another app, a host without one can at least say so.
    void setURLObserver(std::function<void(const std::string& url, bool opened)> observer) {
        urlObserver_ = std::move(observer);
    }

    // ---- badge and notifications (recorded)
    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int n) { badge_ = n; }
    void registerForRemoteNotifications() { ++remoteRegistrations_; }
    void registerForRemoteNotificationTypes(unsigned types) {
        ++remoteRegistrations_;
        remoteTypes_ = types;
    }
    // Stores the settings and tells the delegate on the next turn, as the phone does.
    void registerUserNotificationSettings(unsigned types);
    int remoteNotificationRegistrations() const { return remoteRegistrations_; }
    unsigned remoteNotificationTypes() const { return remoteTypes_; }
    unsigned userNotificationTypes() const { return userTypes_; }
    void scheduleLocalNotification(const LocalNotification& n) { scheduled_.push_back(n); }
    void cancelAllLocalNotifications() { scheduled_.clear(); }
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return scheduled_; }

    // ---- status bar
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle s, bool animated = false) {
        (void)animated;
        statusBarStyle_ = s;
    }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h, bool animated = false) {
        (void)animated;
        statusBarHidden_ = h;
    }
    bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkIndicator_ = v; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }

    // Windows report themselves here.
    void addWindow(const std::shared_ptr<Window>& window);
    void setKeyWindow(const std::shared_ptr<Window>& window);

private:
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::weak_ptr<Window>> windows_;
    State state_ = State::Inactive;
    std::set<std::string> schemes_{"http", "https", "tel", "telprompt", "sms", "mailto"};
    std::vector<std::string> requested_, opened_;
    std::function<void(const std::string&, bool)> urlObserver_;
    int badge_ = 0;
    int remoteRegistrations_ = 0;
    unsigned remoteTypes_ = 0;
    unsigned userTypes_ = 0;
    std::vector<LocalNotification> scheduled_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    bool networkIndicator_ = false;
    bool idleTimerDisabled_ = false;
};

}  // namespace platform
