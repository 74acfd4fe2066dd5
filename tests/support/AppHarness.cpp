/*
 * Builds a whole-app test harness: it swaps the process's HTTP client, reachability, location and
 * push services for fakes, sets device values and settings, writes any stored session and
 * first-launch flag into user defaults, and then, if asked, launches the app. Launching can answer
 * the version check and, for an approved hall, replies in turn to the user check, location, hall
 * list and picture requests before waiting out the toasts. Wiring always finishes before launch,
 * so the fakes and stored values are in place when launchApplication runs. The other methods give
 * tests the delegate's managers, containers, toasts and recorded requests.
 */
#include "tests/support/AppHarness.h"
#include "tests/support/KeyWindowOverlays.h"

#include <stdexcept>

#include "api/AppManager.h"
#include "app/AppDelegate.h"
#include "app/main.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/DrawerController.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/render/HtmlPage.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"

namespace testing_support {

namespace {

// Seconds advanced after the hall replies, taken as long enough for the toasts they raise to be
// gone.
constexpr double kToastsGone = 2.5;

}  // namespace

AppHarness::AppHarness() : AppHarness(Options{}) {}

// Options are normalised before wiring, so an approved hall always has a session to store.
AppHarness::AppHarness(Options options) : options_(normalised(std::move(options))) {
    wire(options_);
    if (options_.launch) launch();
}

// Same steps as the default form, with the test process rooted at the given home directory.
AppHarness::AppHarness(std::filesystem::path home, Options options)
    : process(std::move(home), true), options_(normalised(std::move(options))) {
    wire(options_);
    if (options_.launch) launch();
}

AppHarness::~AppHarness() = default;

AppHarness::Options AppHarness::normalised(Options options) {
    // An approved hall needs a signed-in user, so without a session one is made for user 7; a
    // session given by the test is kept.
    if (options.approvedHall && !options.session) options.session = Session{"7", "sign-7", {{"user_id", "7"}}};
    return options;
}

void AppHarness::wire(const Options& options) {
    auto& p = process.process();
    // A new scripted client is registered with the process, so every request the app makes is
    // recorded and waits for a scripted reply.
    http = std::make_shared<ScriptedHttpClient>();
    p.set<platform::HttpClient>(http);
    reachability = std::make_shared<FakeReachability>(options.network);
    p.set<platform::Reachability>(reachability);
    location = FakeLocation::install(p);
    push = FakePush::install(p);
    // Web pages are laid out by the real engine, as on the phone.
    platform::HtmlPage::installEngine();

    auto& permission = FakeLocation::permission();
    permission.setServicesEnabled(options.locationServicesEnabled);
    permission.setAuthorizationStatus(options.authorization);

    // Permission and device values are set here, before launch, so the app sees them from its
    // first step.
    auto device = platform::Device::current();
    device->setSystemVersion(options.systemVersion);
    device->setScreenSize(options.screen);

    settings = platform::Settings::defaults();
    settings.mainApiBase = kMainBase;
    settings.orderApiBase = kOrderBase;
    settings.updateStorePage = "https://store.example.com/courier";
    settings.mapKey = "test-map-key";
    settings.locationKey = "00112233445566778899aabbccddeeff";
    settings.analyticsTrackingId = "test-tracking-id";
    settings.pushAppId = "test-push-app";
    settings.pushAppKey = "test-push-key";
    settings.pushAppSecret = "test-push-secret";
    // The settings stay on the harness as well as becoming current, so tests can read the values
    // in use.
    platform::Settings::setCurrent(settings);

    storeBeforeLaunch(options);
}

void AppHarness::storeBeforeLaunch(const Options& options) {
    auto& store = defaults();
    // Writes only what the options ask for; with no session, userID, userSign and userData are not
    // written.
    if (options.firstLaunched) store.setBool(true, AppDelegate::kFirstLaunchedKey);
    if (options.session) {
        store.setString(options.session->userID, "userID");
        store.setString(options.session->userSign, "userSign");
        // userData is stored as JSON text indented by 2.
        store.setString(options.session->userData.dump(2), "userData");
    }
}

void AppHarness::launch() {
    // beforeLaunch runs after wiring but before the delegate exists, so a test can still change
    // fakes or defaults.
    if (options_.beforeLaunch) options_.beforeLaunch(*this);
    delegate = launchApplication();
    if (options_.answerVersionCheck) {
        // Answered only if the app sent the check; the reply reports the bundle's own version.
        if (auto id = http->findPending("/Home/Index/versionCheck"))
            http->replyJson(*id, {{"code", 10000}, {"data", {{"version_code", platform::BundleInfo::bundleVersion}}}});
    }
    settle();
    // The hall approval runs last, after the launch has settled.
    if (options_.approvedHall) approveHall();
}

platform::Json AppHarness::approvedReply(const Session& session) {
    return {{"code", 20011},
            {"data",
             {{"user_id", session.userID},
              {"server_sign", session.userSign},
              {"user_name", "张三"},
              {"is_authentication", 1}}}};
}

// Replies to the pending request findPending finds for path, then settles so the app handles the
// reply before the next answer; returns that request's id.
std::size_t AppHarness::answer(const std::string& path, const platform::Json& reply) {
    auto id = http->findPending(path);
    // Throws when the app has not sent such a request, so a test fails at the step that expected
    // it.
    if (!id) throw std::logic_error("no pending request to " + path);
    http->replyJson(*id, reply);
    settle();
    return *id;
}

void AppHarness::approveHall() {
    // Without a delegate or drawer there is nothing to approve, so it returns.
    if (!drawer()) return;
    location->setAutoFix(kCourierPosition);
    location->setAutoGeocode(FakeLocation::address("四川省成都市武侯区人民南路4段1号"));
    // The approved reply echoes the ID and sign stored in the session, with empty strings when
    // either is missing.
    const Session stored{session().userID().value_or(""), session().userSign().value_or("")};
    // Each answer settles before the next, matching the order in which the app sends these
    // requests.
    answer(kCheckUser, approvedReply(stored));
    answer(kLocation, {{"code", 20014}, {"msg", "ok"}});
    answer(kHallList, {{"code", 10000}, {"msg", "ok"}, {"data", {{"lists", platform::Json::array()}}}});
    answer(kPicture, {{"code", 10000}, {"data", platform::Json::object()}});
    advance(kToastsGone);
}

AppManager& AppHarness::appManager() const { return *delegate->appManager(); }

UserInformationManager& AppHarness::session() const { return *UserInformationManager::shardUIManager(); }

platform::UserDefaults& AppHarness::defaults() const { return *platform::UserDefaults::standardUserDefaults(); }

std::shared_ptr<platform::DrawerController> AppHarness::drawer() const {
    // Null before launch, because delegate is only set there.
    return delegate ? delegate->drawerController() : nullptr;
}

std::shared_ptr<platform::NavigationController> AppHarness::centerNav() const {
    auto container = drawer();
    // Null when there is no drawer or its centre is not a navigation controller.
    return container ? std::dynamic_pointer_cast<platform::NavigationController>(container->centerViewController())
                     : nullptr;
}

void AppHarness::storeSession(const Session& stored) {
    auto& store = session();
    store.setUserID(stored.userID);
    store.setUserSign(stored.userSign);
    store.setUserData(stored.userData);
}

std::vector<std::string> AppHarness::toastTexts() const { return testing_support::toastTexts(); }

std::vector<std::string> AppHarness::toastIcons() const { return testing_support::toastIcons(); }

std::vector<std::string> AppHarness::busyTexts() const { return testing_support::busyTexts(); }

std::vector<ScriptedHttpClient::Request> AppHarness::requestsTo(const std::string& path) const {
    std::vector<ScriptedHttpClient::Request> found;
    // Matches by URL suffix, so a path given without a host finds requests to any base.
    for (const auto& request : http->requests())
        if (platform::hasSuffix(request.url, path)) found.push_back(request);
    return found;
}

}  // namespace testing_support
