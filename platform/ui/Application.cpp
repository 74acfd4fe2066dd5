/*
 * The application object of each process: it tracks windows weakly, moves through the app states
 * and tells the delegate at each step, passes notifications on, and opens URLs only for known
 * schemes while recording each request. The delegate's user-notification callback is posted to the
 * main loop, not called in place.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/AddressRule.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Window.h"

namespace platform {

std::shared_ptr<Application> Application::sharedApplication() { return Process::current().single<Application>(); }

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> out;
    // Hidden and destroyed windows are left out; the rest keep the order in which they were added.
    for (const auto& w : windows_)
        if (auto win = w.lock(); win && !win->isHidden()) out.push_back(win);
    return out;
}

void Application::addWindow(const std::shared_ptr<Window>& window) {
    // Dead entries are pruned first, then a window already in the list is not added twice.
    std::erase_if(windows_, [](const auto& w) { return w.expired(); });
    for (const auto& w : windows_)
        if (w.lock() == window) return;
    windows_.push_back(window);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    keyWindow_ = window;
    // The key window is also added to the window list.
    addWindow(window);
}

bool Application::launch(const Json& options) {
    auto keep = delegate_;
    // With no delegate, the launch counts as successful; the app becomes active even when the
    // delegate returns false.
    bool ok = keep ? keep->applicationDidFinishLaunchingWithOptions(*this, options) : true;
    becomeActive();
    return ok;
}

void Application::becomeActive() {
    state_ = State::Active;
    if (auto d = delegate_) d->applicationDidBecomeActive(*this);
}

void Application::resignActive() {
    state_ = State::Inactive;
    if (auto d = delegate_) d->applicationWillResignActive(*this);
}

void Application::enterBackground() {
    // From Active, the delegate hears the resign before the move to background; from Inactive, the
    // app goes straight to Background.
    if (state_ == State::Active) resignActive();
    state_ = State::Background;
    if (auto d = delegate_) d->applicationDidEnterBackground(*this);
}

void Application::enterForeground() {
    // This only reaches Inactive; becomeActive must follow for the app to become active.
    state_ = State::Inactive;
    if (auto d = delegate_) d->applicationWillEnterForeground(*this);
}

void Application::deliverLocalNotification(const LocalNotification& n) {
    if (auto d = delegate_) d->applicationDidReceiveLocalNotification(*this, n);
}

void Application::deliverRemoteNotification(const Json& userInfo) {
    if (auto d = delegate_) d->applicationDidReceiveRemoteNotification(*this, userInfo);
}

void Application::deliverDeviceToken(const std::vector<std::uint8_t>& token) {
    if (auto d = delegate_) d->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::failRemoteRegistration(const std::string& error) {
    if (auto d = delegate_) d->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, error);
}

bool Application::canOpenURL(const std::string& url) const {
    auto scheme = AddressRule::schemeOf(url);
    // Only an exact match in schemes_ counts, and a URL with no scheme never opens.
    return !scheme.empty() && schemes_.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
    // Every request is recorded, but only URLs that can be opened go into opened_.
    requested_.push_back(url);
    const bool opens = canOpenURL(url);
    if (opens) opened_.push_back(url);
    if (urlObserver_) {
        // A copy is called, so the observer stays alive even if the callback replaces
        // urlObserver_.
        auto observer = urlObserver_;
        observer(url, opens);
    }
    return opens;
}

void Application::registerUserNotificationSettings(unsigned types) {
    userTypes_ = types;
    std::weak_ptr<Application> weak = self<Application>();
    // The types are stored at once, but the delegate hears on a later turn, and not at all if the
    // app is gone by then.
    mainLoop().post([weak, types] {
        if (auto app = weak.lock())
            if (auto d = app->delegate_) d->applicationDidRegisterUserNotificationSettings(*app, types);
    });
}

}  // namespace platform
