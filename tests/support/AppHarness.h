#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/geo/LocationPermission.h"
#include "platform/net/Reachability.h"
#include "tests/support/FakeLocation.h"
#include "tests/support/FakePush.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/ScriptedHttpClient.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

class AppDelegate;
class AppManager;
class UserInformationManager;

namespace platform {
class DrawerController;
class NavigationController;
}  // namespace platform

namespace testing_support {

// The whole app in a test process, launched as a host launches it: settings built in code,
// scripted HTTP, a fake network monitor, fake location (both SDKs) and push, then
// launchApplication(). Screen tests start from here.
//
//   AppHarness app({.approvedHall = true});
//   app.ui.visibleScreen();                      // the order hall, its list loaded
//   app.push->deliver({{"type", "ordercancel"}, {"title", "t"}, {"content", "c"}});
//   app.advance(30);                             // the position reporter's first tick
class AppHarness {
public:
    static constexpr const char* kMainBase = "http://127.0.0.1:8080/main/";
    static constexpr const char* kOrderBase = "http://127.0.0.1:8080/order/";
    static constexpr const char* kCheckUser = "/UserCenter/Index/checkUser";
    static constexpr const char* kLocation = "/UserCenter/Index/location";
    static constexpr const char* kHallList = "/Home/ServerOrder/listOrderLobbyMaxThree";
    static constexpr const char* kPicture = "/Home/Index/firstSlides";
    // Where the courier stands once the hall is approved: every on-demand fix hears it.
    static constexpr platform::Coordinate kCourierPosition{30.67, 104.06};

    struct Session {
        std::string userID;
        std::string userSign;
        platform::Json userData = platform::Json::object();
    };

    struct Options {
        // "firstLaunched1.0" stored before launch: the main window at once (else the guide).
        bool firstLaunched = true;
        // A courier session stored in the user defaults before launch.
        std::optional<Session> session = std::nullopt;
        // Boots to an approved courier's order hall (see approveHall()); stores a session for
        // courier "7" when none is given.
        bool approvedHall = false;
        platform::NetworkStatus network = platform::NetworkStatus::ReachableViaWiFi;
        bool locationServicesEnabled = true;
        platform::AuthorizationStatus authorization = platform::AuthorizationStatus::AuthorizedAlways;
        std::string systemVersion = "9.3";
        platform::ScreenSize screen = {};
        // Answers the start-up's version check with the app's own build number (no update alert).
        bool answerVersionCheck = true;
        // Runs after the services are wired and before the launch: replace a service, store
        // defaults, drop a crash record.
        std::function<void(AppHarness&)> beforeLaunch = nullptr;
        bool launch = true;
    };

    AppHarness();
    explicit AppHarness(Options options);
    // A restart over the sandbox folder `home` (kept when the harness ends).
    AppHarness(std::filesystem::path home, Options options);
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // When Options::launch was false.
    void launch();

    TestProcess process;
    UIDriver ui{process};
    std::shared_ptr<ScriptedHttpClient> http;
    std::shared_ptr<FakeReachability> reachability;
    std::shared_ptr<FakeLocation> location;
    std::shared_ptr<FakePush> push;
    platform::Settings settings;
    // Set by launch().
    std::shared_ptr<AppDelegate> delegate;

    AppManager& appManager() const;
    UserInformationManager& session() const;
    platform::UserDefaults& defaults() const;
    std::shared_ptr<platform::DrawerController> drawer() const;
    // The navigation controller in the drawer's centre (the hall's).
    std::shared_ptr<platform::NavigationController> centerNav() const;

    // Moves the virtual clock (and lays out), or only runs what is posted.
    void advance(double seconds) { ui.advance(seconds); }
    void settle() { ui.settle(); }

    // The hall's pending session check answered as an approved courier (the stored one), with the
    // world scripted from then on: on-demand fixes and their addresses come by themselves. The
    // first refresh runs to its end (upload accepted, an empty first page, no daily picture) and
    // its toasts go. Later session checks and uploads wait for the test. Nothing to do before the
    // main window (the guide).
    void approveHall();
    // The session check's reply for an approved courier with this session.
    static platform::Json approvedReply(const Session& session);

    // Stores a session as a login would, without a request.
    void storeSession(const Session& session);
    // The push service hands out a client id, and the app hears of it.
    void registerPushClient(const std::string& clientId = "client-1") {
        push->registerClient(clientId);
        settle();
    }

    // Overlays shown (not hiding) on the key window, bottom first: toasts (with an icon) and busy
    // overlays (spinner), by their texts; the toasts' icon names.
    std::vector<std::string> toastTexts() const;
    std::vector<std::string> toastIcons() const;
    std::vector<std::string> busyTexts() const;

    // Answers the oldest pending request whose URL ends in `path` and returns its id; throws when
    // none waits.
    std::size_t answer(const std::string& path, const platform::Json& reply);

    // Requests whose URL ends in `path`, oldest first.
    std::vector<ScriptedHttpClient::Request> requestsTo(const std::string& path) const;

private:
    static Options normalised(Options options);
    void wire(const Options& options);
    void storeBeforeLaunch(const Options& options);
    Options options_;
};

}  // namespace testing_support
