// The API client's duties besides its endpoints: restoring what was saved, the session handlers,
// network-change toasts, on-demand position fixes and the version check's reply.

#include "api/AppManager.h"
#include "app/UncaughtExceptionHandler.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "session/UserInformationManager.h"
#include "widgets/MessageHUD.h"

using platform::Json;

namespace {

// The reply code that login and checkUser treat as a successful sign-in; any other code skips
// storing the session.
constexpr std::int64_t kLoginOK = 20011;
// Delays in seconds: the first two go to mainLoop().postAfter, the toast ones to MessageHUD as its
// second argument.
constexpr double kPushIdUploadDelay = 3.0;
constexpr double kNetworkBackDelay = 1.5;
constexpr double kNetworkLostToastDelay = 3.0;
constexpr double kNetworkBackToastDelay = 1.5;
constexpr double kDeniedToastDelay = 3.0;
// Written to the grabTimes default only when that key is absent, so a value stored earlier is
// kept.
constexpr const char* kDefaultGrabTimes = "3";

std::shared_ptr<UserInformationManager> session() { return UserInformationManager::shardUIManager(); }

// Compares the system's major version number; it gates every location authorization request and
// the start-up location manager.
bool atLeastIOS8() { return platform::Device::current()->systemVersionNumber() >= 8; }

// A reply value kept as text: a text as it is, a number in decimal; none when absent or null.
std::optional<std::string> textOf(const Json* value) {
    if (platform::isAbsentOrNull(value)) return std::nullopt;
    // A numeric id of 1024 comes back as the text "1024", so the ids storeSession keeps are text
    // whichever JSON type the server used.
    return platform::description(value);
}

// Ends every position-fix attempt: listeners get a message text when the fix cannot be made or
// read, and the server's reply or an empty object otherwise.
void postChangeGPSOK(platform::NotificationObject object) {
    platform::NotificationCenter::defaultCenter()->postNotificationName(AppManager::kChangeGPSOK, std::move(object));
}

}  // namespace

void AppManager::initParam() {
    session()->restoreSession();

    // The observer is added before startNotifier, so the first change the monitor reports already
    // reaches reachabilityChanged; with no monitor there are no network toasts.
    conn_ = platform::Reachability::reachabilityForInternetConnection();
    platform::NotificationCenter::defaultCenter()->addObserver(shared_from_this(), &AppManager::reachabilityChanged,
                                                                platform::Reachability::kReachabilityChangedNotification);
    if (conn_) conn_->startNotifier();

    auto defaults = platform::UserDefaults::standardUserDefaults();
    // doneNews_ starts as an empty list and is replaced only by a stored text that parses to a
    // JSON array; anything else stored is logged and removed, so the next launch does not meet it
    // again.
    doneNews_ = Json::array();
    if (auto stored = defaults->objectForKey("doneNews"); platform::isText(stored)) {
        std::optional<Json> parsed = platform::parseJson(stored->get_ref<const std::string&>());
        if (parsed && parsed->is_array()) {
            doneNews_ = std::move(*parsed);
        } else {
            platform::Log::line("dropped the stored doneNews: not a JSON list of at most " +
                                std::to_string(platform::kMaxJsonDepth) + " levels");
            defaults->removeObjectForKey("doneNews");
        }
    }
    if (!defaults->objectForKey("grabTimes")) defaults->setString(kDefaultGrabTimes, "grabTimes");
    // grabTimes_ is always read back from the defaults, so it holds "3" on a first launch or the
    // value saved earlier.
    grabTimes_ = defaults->stringForKey("grabTimes");

    session()->restoreCoordinates();
    checkErrorLog();
    checkIfHasNewVersion();
    // The location-services check comes from start-up once the window is up: its toast needs one.

    if (atLeastIOS8()) {
        // Only on system version 8 or later is a start-up manager made, with this object as
        // delegate, both authorizations requested and updates started.
        locationManager_ = std::make_shared<platform::LocationManager>();
        locationManager_->delegate = weak_from_this();
        locationManager_->requestAlwaysAuthorization();
        locationManager_->requestWhenInUseAuthorization();
        locationManager_->startUpdatingLocation();
    }
}

// ---- session handlers ----------------------------------------------------------------------

void AppManager::storeSession(const Json& reply) {
    // Each session field is overwritten, so a reply without user_id or server_sign sets that field
    // to none, and user data is kept only when data is a JSON object.
    const Json* data = platform::lookup(reply, "data");
    session()->setUserID(textOf(platform::lookup(data, "user_id")));
    session()->setUserSign(textOf(platform::lookup(data, "server_sign")));
    session()->setUserData(platform::isObject(data) ? std::optional<Json>(*data) : std::nullopt);

    // The upload waits kPushIdUploadDelay seconds and holds only a weak reference, so a manager
    // destroyed meanwhile uploads nothing; the upload's result is ignored.
    std::weak_ptr<AppManager> weak = weak_from_this();
    platform::mainLoop().postAfter(kPushIdUploadDelay, [weak] {
        auto self = weak.lock();
        // The courier may have logged out meanwhile, or the push client not registered yet.
        if (!self || !self->clientId_ || !session()->userID()) return;
        self->changeDeviceToken(*self->clientId_, [](const auto*, const auto*) {});
    });
}

void AppManager::preparePermission() {
    // Before system version 8 nothing is requested and the existing manager stays.
    if (!atLeastIOS8()) return;
    // The new manager only asks; the one made at start-up stops updating as it goes.
    locationManager_ = std::make_shared<platform::LocationManager>();
    locationManager_->requestAlwaysAuthorization();
    locationManager_->requestWhenInUseAuthorization();
}

void AppManager::ensureLocService() {
    // Creates the location service once; later calls keep the same object and its delegate.
    if (locService_) return;
    locService_ = std::make_shared<platform::UserLocationService>();
    locService_->delegate = weak_from_this();
}

void AppManager::login(const Json& reply) {
    // login prepares permission and the location service whatever the code, but stores the session
    // only on kLoginOK; unlike checkUser it does not start a fix.
    if (platform::integerValue(platform::lookup(reply, "code")) == kLoginOK) storeSession(reply);
    preparePermission();
    ensureLocService();
}

void AppManager::checkUser(const Json& reply) {
    // checkUser does nothing for any other code; on success it stores the session and asks for a
    // position fix at once.
    if (platform::integerValue(platform::lookup(reply, "code")) != kLoginOK) return;
    storeSession(reply);
    ensureLocService();
    startUserLocationService();
}

// ---- network changes -----------------------------------------------------------------------

void AppManager::reachabilityChanged(const platform::Notification& notification) {
    // The monitor is the notification's sender, else the one made at start-up; with neither there
    // is no status to read.
    auto monitor = notification.object.sender<platform::Reachability>();
    if (!monitor) monitor = conn_;
    if (!monitor) return;
    switch (monitor->currentReachabilityStatus()) {
        // Losing the network shows an error and returns, so the HUD clearing and location restart
        // below run only when a connection comes back.
        case platform::NetworkStatus::NotReachable:
            MessageHUD::showError("网络断开", kNetworkLostToastDelay);
            return;
        case platform::NetworkStatus::ReachableViaWiFi:
            MessageHUD::showSuccess("WiFi已连接", kNetworkBackToastDelay);
            break;
        case platform::NetworkStatus::ReachableViaWWAN:
            MessageHUD::showSuccess("网络已连接", kNetworkBackToastDelay);
            break;
    }
    std::weak_ptr<AppManager> weak = weak_from_this();
    // After kNetworkBackDelay seconds every progress HUD on the key window is hidden and, when the
    // location service exists, a fix is started again.
    platform::mainLoop().postAfter(kNetworkBackDelay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        platform::ProgressHUD::hideAllHUDsForView(platform::Application::sharedApplication()->keyWindow(), true);
        if (self->locService_) self->locService_->startUserLocationService();
    });
}

void AppManager::locationManagerDidFailWithError(platform::LocationManager&, const platform::GeoError& error) {
    // Only a denied-authorization error is shown; other location manager errors are ignored.
    if (error.code == platform::LocationManager::kErrorDenied)
        MessageHUD::showError("定位失败,请检查定位设置", kDeniedToastDelay);
}

// ---- on-demand position fix ----------------------------------------------------------------

void AppManager::startUserLocationService() {
    // With location services off no fix is tried; the notification carries the message text
    // instead, so listeners waiting on a fix still get an answer.
    if (!checkLocationServicesEnabled()) {
        postChangeGPSOK("请打开定位功能");
        return;
    }
    if (locService_) locService_->startUserLocationService();
}

void AppManager::didUpdateUserLocation(const platform::UserLocation& userLocation) {
    // Coordinates are stored as "%f" text with six decimals: a latitude of 31.23 becomes
    // "31.230000".
    const auto coordinate = userLocation.location.coordinate;
    session()->setCurrentLatitude(platform::format("%f", coordinate.latitude));
    session()->setCurrentLongitude(platform::format("%f", coordinate.longitude));

    // searches_ holds the search until its result arrives; the result handler removes it by
    // matching the object's address.
    auto search = std::make_shared<platform::GeoCodeSearch>();
    search->delegate = weak_from_this();
    if (search->reverseGeoCode(coordinate)) {
        searches_.push_back(search);
    } else {
        // No answer would ever come: the fix still has to end for the lists that wait on it.
        postChangeGPSOK("解析地址失败");
    }
    // The service is stopped after this fix; another fix needs startUserLocationService again.
    if (locService_) locService_->stopUserLocationService();
}

// A failed fix also ends with the notification, carrying a message text.
void AppManager::didFailToLocateUserWithError(const platform::GeoError&) { postChangeGPSOK("定位失败，请检测网络"); }

void AppManager::onGetReverseGeoCodeResult(platform::GeoCodeSearch& search,
                                           const platform::ReverseGeoCodeResult& result, int) {
    // Runs first so the finished search is released on every path below.
    std::erase_if(searches_, [&](const auto& s) { return s.get() == &search; });
    // An address under two UTF-16 units, an empty one included, counts as a failed lookup.
    if (platform::utf16Length(result.address) < 2) {
        postChangeGPSOK("解析地址失败");
        return;
    }
    const auto& parts = result.addressDetail;
    session()->setCurrentFullLoc(result.address);
    session()->setCurrentLoc(parts.streetName + parts.streetNumber);
    session()->setCurrentProvice(parts.province);
    session()->setCurrentCity(parts.city);
    session()->setCurrentArea(parts.district);

    // Without a signed-in user the address stays local and the notification carries an empty
    // object; with one, the position goes to the server first and the notification carries its
    // reply, or an empty object when none came.
    if (!session()->userID()) {
        postChangeGPSOK({});
        return;
    }
    changeGPSWithCallBack([](const platform::HttpError*, const Json* reply) {
        postChangeGPSOK(reply ? platform::NotificationObject(*reply) : platform::NotificationObject());
    });
}

// ---- version check -------------------------------------------------------------------------

void AppManager::checkIfHasNewVersion() {
    std::weak_ptr<AppManager> weak = weak_from_this();
    // The weak capture lets a destroyed manager ignore the reply; with bundle version 12, a
    // version_code of 13 shows the alert while 12 or a missing reply shows nothing.
    checkIfHasNewVersion([weak](const platform::HttpError*, const Json* reply) {
        auto self = weak.lock();
        if (!self || !reply) return;
        const auto serverVersion = platform::integerValue(platform::lookupPath(reply, {"data", "version_code"}));
        if (serverVersion <= platform::BundleInfo::bundleVersion) return;
        // The message is version_desc as text, empty when absent; the tag set below lets
        // alertViewClickedButtonAtIndex tell this alert from others.
        auto alert = std::make_shared<platform::AlertView>(
            "升级提示", textOf(platform::lookupPath(reply, {"data", "version_desc"})).value_or(""), self, "取消",
            std::vector<std::string>{"升级"});
        alert->setTag(kUpdateAlertTag);
        alert->show();
    });
}

void AppManager::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) {
    // Only index 1 on the update alert opens the store page from the settings; any other alert or
    // button does nothing.
    if (alert->tag() != kUpdateAlertTag || buttonIndex != 1) return;
    platform::Application::sharedApplication()->openURL(platform::Settings::current()->updateStorePage);
}

// ---- crash record --------------------------------------------------------------------------

void AppManager::checkErrorLog() {
    // Read at every launch and left in place: it is the only record of the last crash.
    const auto path = platform::FileManager::documentsDirectory() / UncaughtExceptionHandler::kRecordFileName;
    // Reading is capped at kMaxRecordBytes; a record with no value, or whose value is not a
    // dictionary, is skipped and logged only when a problem text was set.
    auto stored = platform::PropertyList::read(path, UncaughtExceptionHandler::kMaxRecordBytes);
    if (!stored.value || !stored.value->is_object()) {
        if (stored.value) stored.problem = "it is not a dictionary";
        if (!stored.problem.empty())
            platform::Log::line("skipped the crash record " + path.string() + ": " + stored.problem);
        return;
    }
    std::string text;
    try {
        // Indented two spaces per level, so the report stays readable text.
        text = stored.value->dump(2);
    } catch (const Json::exception&) {
        return;  // a record that is not JSON text (bad UTF-8) is left alone, as one that is not a dictionary
    }
    reportError(text);
}

void AppManager::reportError(const std::string&) {}
