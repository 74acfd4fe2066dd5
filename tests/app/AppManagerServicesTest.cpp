/*
 * Drives the app shell's launch and service handlers through AppHarness, which starts the delegate
 * against fake defaults, HTTP, reachability, push and location services and moves a virtual clock
 * forward with advance. The tests cover restoring the saved session and defaults, reading the
 * crash record, the server version check and its upgrade alert, and login and session-check
 * replies with the delayed push-id upload. They also cover toasts and location restarts on network
 * changes, and the on-demand location fix that ends in a changeGPSOK notification.
 * GPSNotifications records those notifications only while it is in scope, so it is created before
 * the action under test.
 */
#include <gtest/gtest.h>

#include "api/AppManager.h"
#include "app/AppDelegate.h"
#include "app/UncaughtExceptionHandler.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "session/UserInformationManager.h"
#include "tests/support/AppHarness.h"
#include "tests/support/HostileValues.h"

using platform::Json;
using platform::NetworkStatus;
using testing_support::AppHarness;
using testing_support::FakeLocation;
using Request = platform::LocationPermission::Request;

namespace {

// Successful login reply: code 20011 marks success, and data is the user record kept as userData.
// user_id is a number here but is read back as the string "88".
const Json kLoginReply = {
    {"code", 20011},
    {"data", {{"user_id", 88}, {"server_sign", "sign-88"}, {"user_name", "张三"}, {"is_authentication", 1}}}};

// Every "changeGPSOK" posted while it lives: the text, "reply:<code>", or "none".
struct GPSNotifications {
    // Filled in arrival order. Tests compare it to a whole expected sequence, so repeats and order
    // both count.
    std::vector<std::string> seen;
    // Registered while the struct is constructed, after seen is initialized, because members
    // initialize in declaration order and the block captures this.
    std::shared_ptr<const void> token = platform::NotificationCenter::defaultCenter()->addObserverForName(
        AppManager::kChangeGPSOK, nullptr, [this](const platform::Notification& n) {
            // A text object is kept as is. A JSON object becomes "reply:" plus its code as
            // rendered by platform::description, for example "reply:20014". Anything else is
            // recorded as "none".
            if (auto text = n.object.text()) seen.push_back(*text);
            else if (auto json = n.object.json()) seen.push_back("reply:" + platform::description(platform::lookup(*json, "code")));
            else seen.push_back("none");
        });
    // Removing the observer here keeps later posts from writing into a destroyed vector through
    // the captured this.
    ~GPSNotifications() { platform::NotificationCenter::defaultCenter()->removeObserver(token.get()); }
};

}  // namespace

// ---- initParam --------------------------------------------------------------------------------

TEST(InitParam, RestoresWhatWasSavedAndFillsDefaults) {
    // The session pre-stores user 31, and beforeLaunch writes doneNews as JSON text before the
    // delegate runs, so the launch must parse that text back into an array.
    AppHarness app({.session = AppHarness::Session{"31", "sign-31", {{"user_name", "李四"}}},
                    .beforeLaunch = [](AppHarness& h) {
                        h.defaults().setString("[\"n1\", \"n2\"]", "doneNews");
                    }});
    EXPECT_EQ(app.session().userID(), std::optional<std::string>("31"));
    EXPECT_EQ(app.session().userSign(), std::optional<std::string>("sign-31"));
    EXPECT_EQ(app.session().userData(), std::optional<Json>(Json{{"user_name", "李四"}}));
    EXPECT_EQ(app.appManager().doneNews(), (Json{"n1", "n2"}));
    // Nothing was saved for grabTimes, so the launch fills in "3" and also writes it to defaults,
    // as the next line checks.
    EXPECT_EQ(app.appManager().grabTimes(), std::optional<std::string>("3"));
    EXPECT_EQ(app.defaults().stringForKey("grabTimes"), std::optional<std::string>("3"));
    // Default coordinates are stored with two decimals. Fixes are stored with six, as the
    // on-demand tests show.
    EXPECT_EQ(app.defaults().stringForKey("currentLatitude"), std::optional<std::string>("30.67"));
    EXPECT_EQ(app.defaults().stringForKey("currentLongitude"), std::optional<std::string>("104.06"));
    EXPECT_TRUE(app.appManager().conn());
    EXPECT_TRUE(app.appManager().conn()->isNotifying());
    EXPECT_FALSE(app.appManager().locService()) << "made by the first login or session check";
}

// Both harnesses share one temporary home. The inner scope ends the first app before the second
// launches, so the second reads only what the first one's login wrote to disk.
TEST(InitParam, ALoginSurvivesARestart) {
    auto home = testing_support::TestProcess::makeTempHome();
    {
        AppHarness app(home, {});
        app.appManager().login(kLoginReply);
    }
    AppHarness app(home, {});
    EXPECT_EQ(app.session().userID(), std::optional<std::string>("88"));
    EXPECT_EQ(app.session().userSign(), std::optional<std::string>("sign-88"));
    EXPECT_EQ(app.session().userData(), std::optional<Json>(kLoginReply["data"]));
    std::filesystem::remove_all(home);
}

TEST(InitParam, KeepsASavedGrabCounterAndReadsBadListsAsEmpty) {
    // None of the three stored values is a JSON array: one is unparsable text, one an object, one
    // a bare number. Each must read as an empty array, while the saved grabTimes of "5" is kept
    // rather than reset to "3".
    for (const char* stored : {"not json", "{\"a\": 1}", "7"}) {
        AppHarness app({.beforeLaunch = [&](AppHarness& h) {
            h.defaults().setString("5", "grabTimes");
            h.defaults().setString(stored, "doneNews");
        }});
        EXPECT_EQ(app.appManager().grabTimes(), std::optional<std::string>("5"));
        EXPECT_EQ(app.appManager().doneNews(), Json::array()) << stored;
    }
}

TEST(InitParam, AsksTheServerForItsVersion) {
    // With answerVersionCheck false the request stays pending, so its URL and fields can be
    // inspected.
    AppHarness app({.answerVersionCheck = false});
    auto checks = app.requestsTo("/Home/Index/versionCheck");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].url, std::string(AppHarness::kMainBase) + "/Home/Index/versionCheck");
    // The fields are compared as an ordered list of pairs, so their order matters as well as their
    // values.
    EXPECT_EQ(checks[0].fields, (std::vector<std::pair<std::string, std::string>>{{"app_type", "1"}, {"phone_type", "2"}}));
}

TEST(InitParam, AsksForLocationPermissionFromSystemEight) {
    struct Case {
        std::string systemVersion;
        std::vector<Request> requests;
        bool updating;
    };
    // System 8.0 is the inclusive boundary. At 9.3 and 8.0 the launch requests Always and then
    // WhenInUse and starts one updating manager. At 7.1 it requests nothing and starts none.
    for (const Case& c : {Case{"9.3", {Request::Always, Request::WhenInUse}, true}, Case{"8.0", {Request::Always, Request::WhenInUse}, true},
                          Case{"7.1", {}, false}}) {
        AppHarness app({.systemVersion = c.systemVersion});
        EXPECT_EQ(FakeLocation::permission().requests(), c.requests) << c.systemVersion;
        EXPECT_EQ(FakeLocation::permission().updatingManagers().size(), c.updating ? 1u : 0u) << c.systemVersion;
    }
}

TEST(InitParam, LocationDeniedShowsItsToastForThreeSeconds) {
    // With a stored session the hall stays, waiting on its check; going away it would sweep the toast.
    AppHarness app({.session = AppHarness::Session{"7", "sign-7"}, .authorization = platform::AuthorizationStatus::Denied});
    // settle lets the denied authorization reach the delegate before the toast is checked.
    app.settle();
    EXPECT_EQ(app.toastTexts(), std::vector<std::string>{"定位失败,请检查定位设置"});
    EXPECT_EQ(app.toastIcons(), std::vector<std::string>{"ProgressHUD.bundle/error.png"});
    // The pair of advances brackets the three-second display: the toast is still shown at 2.99 s
    // and gone by 3.01 s.
    app.advance(2.99);
    EXPECT_EQ(app.toastTexts().size(), 1u);
    app.advance(0.02);
    EXPECT_TRUE(app.toastTexts().empty());

    // Other failures of the system manager say nothing.
    FakeLocation::permission().failUpdatingManagers({0, "kCLErrorDomain", "unknown"});
    EXPECT_TRUE(app.toastTexts().empty());
}

// The record of the last crash is read at every launch and stays where the crash left it: it is
// the only one there is. One that cannot be read, or is larger than is read, is skipped.
TEST(InitParam, ACrashRecordStaysInPlaceAndOneThatCannotBeReadIsSkipped) {
    using testing_support::repeated;
    // A well-formed dictionary record. Reading it must produce no log line that names the record
    // file.
    const std::string good = *platform::PropertyList::toXml(Json{{"name", "std::out_of_range"}, {"reason", "vector"}});
    // The bytes 0xff 0xfe are not valid UTF-8. A record holding them still counts as read, so no
    // line is logged.
    const std::string badText = *platform::PropertyList::toXml(Json{{"name", "\xff\xfe"}});
    // Closing tags in a comment hid how deep the arrays after it go, and the launch crashed.
    auto deepInComment = [](std::size_t levels) {
        // The comment holds a run of closing array tags, followed by levels of real nesting. A
        // depth check has to skip the comment. At 600 levels the record is rejected for depth; at
        // 300000 the file is rejected for size first.
        return "<plist><dict><key>info</key><!--" + repeated("</array>", levels) + "-->" +
               testing_support::nestedText(levels, "<array>", "", "</array>") + "</dict></plist>";
    };
    // The reason alone is kMaxRecordBytes long, so the XML with its tags goes over the limit and
    // is logged as larger than is read.
    const std::string huge = *platform::PropertyList::toXml(
        Json{{"name", "std::runtime_error"}, {"reason", std::string(UncaughtExceptionHandler::kMaxRecordBytes, 'r')}});
    struct Case {
        const char* name;
        std::string bytes;
        const char* skipped;  // what the log says, or none when it was read
    };
    const Case cases[] = {
        {"a record", good, nullptr},
        {"a record with malformed text", badText, nullptr},
        {"cut short", "<plist><dict><key>x", "malformed"},
        {"empty", "", "malformed"},
        {"a list", *platform::PropertyList::toXml(Json::array({"x"})), "not a dictionary"},
        {"closing tags hidden in a comment", deepInComment(600), "deeper than"},
        {"the same, as deep as crashed the launch", deepInComment(300000), "larger than"},
        {"larger than is read", huge, "larger than"},
    };
    const auto home = testing_support::TestProcess::makeTempHome();
    const auto path = home / "Documents" / UncaughtExceptionHandler::kRecordFileName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(platform::FileManager::writeAtomically(path, c.bytes));
        // Each case launches twice. The second launch seeing the same bytes and logging the same
        // outcome shows the first launch neither deleted nor rewrote the record.
        for (int launch = 0; launch < 2; ++launch) {
            std::vector<std::string> logged;
            AppHarness app(home, {.beforeLaunch = [&](AppHarness&) {
                               // The sink is set in beforeLaunch so the lines written while the
                               // launch reads the record are captured.
                               platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
                           }});
            EXPECT_TRUE(app.delegate->appManager()) << "launch went on";
            EXPECT_EQ(platform::FileManager::readFile(path), c.bytes);
            std::vector<std::string> aboutTheRecord;
            // Only lines naming the record file are counted, so other launch logging cannot change
            // the result.
            for (const auto& line : logged)
                if (line.find(UncaughtExceptionHandler::kRecordFileName) != std::string::npos)
                    aboutTheRecord.push_back(line);
            // Cleared before the iteration ends, because the sink captures logged by reference and
            // logged goes out of scope with it.
            platform::Log::setSink(nullptr);
            if (!c.skipped) {
                EXPECT_TRUE(aboutTheRecord.empty());
            } else {
                ASSERT_EQ(aboutTheRecord.size(), 1u);
                // The one logged line must contain the expected reason, such as "malformed" or
                // "not a dictionary".
                EXPECT_NE(aboutTheRecord[0].find(c.skipped), std::string::npos) << aboutTheRecord[0];
            }
        }
    }
    std::filesystem::remove_all(home);
}

// ---- version check ------------------------------------------------------------------------------

TEST(VersionCheck, OffersTheUpdateOnlyForANewerBuild) {
    // Used as a number: the cases add one to it and subtract one from it.
    const auto ours = platform::BundleInfo::bundleVersion;
    struct Case {
        Json versionCode;
        bool alert;
    };
    // Only a build newer than ours alerts, whether version_code arrives as a number or as a
    // numeric string. Equal, older, null and non-numeric values all stay silent.
    for (const Case& c : {Case{ours + 1, true}, Case{std::to_string(ours + 1), true}, Case{ours, false},
                          Case{ours - 1, false}, Case{nullptr, false}, Case{"new", false}}) {
        SCOPED_TRACE(c.versionCode.dump());
        AppHarness app({.answerVersionCheck = false});
        // The pending launch request is found by name and answered by hand, with version_desc
        // becoming the alert message.
        app.http->replyJson(*app.http->findPending("versionCheck"),
                            {{"code", 0}, {"data", {{"version_code", c.versionCode}, {"version_desc", "修复若干问题"}}}});
        app.settle();
        // Only an AlertView among the queued alerts counts, so a null result means no upgrade was
        // offered.
        auto alert = std::dynamic_pointer_cast<platform::AlertView>(platform::QueuedAlert::visibleAlert());
        ASSERT_EQ(alert != nullptr, c.alert);
        if (!alert) continue;
        // Tag 1000 identifies the upgrade alert. The cancel button comes first and the upgrade
        // button second.
        EXPECT_EQ(alert->tag(), 1000);
        EXPECT_EQ(alert->title(), "升级提示");
        EXPECT_EQ(alert->message(), "修复若干问题");
        EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"取消", "升级"}));
    }
}

TEST(VersionCheck, UpgradeOpensTheStorePageAndCancelNothing) {
    for (const char* button : {"升级", "取消"}) {
        AppHarness app({.answerVersionCheck = false});
        // The reply has no code, yet the alert still appears, so only data.version_code decides.
        // Adding 5 is simply a newer build.
        app.http->replyJson(*app.http->findPending("versionCheck"),
                            {{"data", {{"version_code", platform::BundleInfo::bundleVersion + 5}}}});
        app.settle();
        ASSERT_TRUE(app.ui.answerAlert(button));
        const auto& opened = platform::Application::sharedApplication()->requestedURLs();
        // Upgrade opens exactly one URL. Cancel opens none.
        if (std::string(button) == "升级") EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.com/courier"});
        else EXPECT_TRUE(opened.empty());
    }
}

TEST(VersionCheck, AFailedCheckIsSilent) {
    AppHarness app({.answerVersionCheck = false});
    // A transport failure produces neither an alert nor a toast.
    app.http->fail(*app.http->findPending("versionCheck"));
    app.settle();
    EXPECT_FALSE(platform::QueuedAlert::visibleAlert());
    EXPECT_TRUE(app.toastTexts().empty());
}

// ---- session handlers ---------------------------------------------------------------------------

TEST(Login, StoresTheSessionAndUploadsThePushIdThreeSecondsLater) {
    // The success code is accepted both as the number 20011 and as the string "20011".
    for (Json code : {Json(20011), Json("20011")}) {
        AppHarness app;
        // Registering a push client gives the delayed upload its token, "cid-7".
        app.registerPushClient("cid-7");
        Json reply = kLoginReply;
        reply["code"] = code;
        app.appManager().login(reply);
        EXPECT_EQ(app.session().userID(), std::optional<std::string>("88"));
        EXPECT_EQ(app.session().userSign(), std::optional<std::string>("sign-88"));
        EXPECT_EQ(app.session().userData(), std::optional<Json>(kLoginReply["data"]));
        // The user id is also written to defaults, which is what lets a later launch restore it.
        EXPECT_EQ(app.defaults().stringForKey("userID"), std::optional<std::string>("88"));

        // The upload waits three seconds: there is none at 2.99 s and exactly one at 3.01 s.
        app.advance(2.99);
        EXPECT_TRUE(app.requestsTo("/UserCenter/Index/pushtoken").empty());
        app.advance(0.02);
        auto uploads = app.requestsTo("/UserCenter/Index/pushtoken");
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].field("user_push_token"), std::optional<std::string>("cid-7"));
        EXPECT_EQ(uploads[0].field("user_id"), std::optional<std::string>("88"));
    }
}

TEST(Login, NoUploadAfterALogoutOrWithoutAPushId) {
    {
        AppHarness app;
        // The client registered without an argument still has an id; the second block registers
        // none at all.
        app.registerPushClient();
        app.appManager().login(kLoginReply);
        app.advance(2.5);
        // Clearing the user id at 2.5 s means the upload is skipped at 3 s, so the delayed step
        // reads the session when it fires, not at login.
        app.session().setUserID(std::nullopt);
        app.advance(1);
        EXPECT_TRUE(app.requestsTo("/UserCenter/Index/pushtoken").empty());
    }
    {
        AppHarness app;
        app.appManager().login(kLoginReply);
        app.advance(3.5);
        EXPECT_TRUE(app.requestsTo("/UserCenter/Index/pushtoken").empty());
    }
}

TEST(Login, AnotherCodeStoresNothingButStillPreparesLocation) {
    AppHarness app;
    const auto requestsBefore = FakeLocation::permission().requests().size();
    // Code 20012 is not a success, so nothing from data is stored.
    app.appManager().login({{"code", 20012}, {"data", {{"user_id", 5}}}});
    EXPECT_FALSE(app.session().userID());
    // Two more permission requests (Always and WhenInUse) are made. The start-up updating manager
    // is replaced by the on-demand locService, which exists but is not running.
    EXPECT_EQ(FakeLocation::permission().requests().size(), requestsBefore + 2);
    EXPECT_TRUE(FakeLocation::permission().updatingManagers().empty()) << "the start-up manager was replaced";
    ASSERT_TRUE(app.appManager().locService());
    EXPECT_FALSE(app.appManager().locService()->isRunning());
    app.advance(4);
    EXPECT_TRUE(app.requestsTo("/UserCenter/Index/pushtoken").empty());
}

// On success checkUser stores the session like login does, but it also starts a fix at once.
TEST(CheckUser, AnApprovedSessionIsStoredAndStartsAFix) {
    AppHarness app;
    app.registerPushClient();
    app.appManager().checkUser(kLoginReply);
    EXPECT_EQ(app.session().userID(), std::optional<std::string>("88"));
    ASSERT_TRUE(app.appManager().locService());
    EXPECT_TRUE(app.appManager().locService()->isRunning());
    EXPECT_EQ(app.location->startCount(), 1);
    app.advance(3.01);
    EXPECT_EQ(app.requestsTo("/UserCenter/Index/pushtoken").size(), 1u);
}

TEST(CheckUser, AnyOtherCodeDoesNothing) {
    // A stored session for user 9 must survive a reply with another code. No location service is
    // made and none is started.
    AppHarness app({.session = AppHarness::Session{"9", "sign-9"}});
    app.appManager().checkUser({{"code", 20013}, {"data", {{"user_id", 1}}}});
    EXPECT_EQ(app.session().userID(), std::optional<std::string>("9"));
    EXPECT_FALSE(app.appManager().locService());
    EXPECT_EQ(app.location->startCount(), 0);
}

// ---- network changes ----------------------------------------------------------------------------

TEST(NetworkChange, ToastsOnTheClock) {
    struct Case {
        NetworkStatus from, to;
        std::string text, icon;
        double shows;
    };
    // Losing the network shows an error toast for 3 s. Reconnecting shows a success toast for 1.5
    // s, with different texts for WiFi and WWAN.
    const Case cases[] = {
        {NetworkStatus::ReachableViaWiFi, NetworkStatus::NotReachable, "网络断开", "ProgressHUD.bundle/error.png", 3.0},
        {NetworkStatus::NotReachable, NetworkStatus::ReachableViaWiFi, "WiFi已连接", "ProgressHUD.bundle/success.png", 1.5},
        {NetworkStatus::NotReachable, NetworkStatus::ReachableViaWWAN, "网络已连接", "ProgressHUD.bundle/success.png", 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        AppHarness app({.network = c.from});
        app.advance(5);  // the hall's own offline toast goes
        ASSERT_TRUE(app.toastTexts().empty());
        app.reachability->setStatus(c.to);
        app.settle();
        EXPECT_EQ(app.toastTexts(), std::vector<std::string>{c.text});
        EXPECT_EQ(app.toastIcons(), std::vector<std::string>{c.icon});
        // Brackets each display time: the toast is still shown 0.01 s before its end and gone 0.01
        // s after.
        app.advance(c.shows - 0.01);
        EXPECT_EQ(app.toastTexts(), std::vector<std::string>{c.text});
        app.advance(0.02);
        EXPECT_TRUE(app.toastTexts().empty());
    }
}

TEST(NetworkChange, ReturningHidesEveryOverlayAndRestartsTheFix) {
    AppHarness app({.network = NetworkStatus::NotReachable});
    app.appManager().login(kLoginReply);  // makes the on-demand location service
    auto window = platform::Application::sharedApplication()->keyWindow();
    // Puts a labelled busy overlay on the key window so its removal on reconnect can be observed.
    platform::ProgressHUD::showHUDAddedTo(window, false)->setLabelText("正在刷新列表");

    app.reachability->setStatus(NetworkStatus::ReachableViaWiFi);
    // At 1.49 s both the overlay and the location service are untouched. By 1.51 s the overlay is
    // gone and the service has started once, the same delay as the reconnect toast.
    app.advance(1.49);
    EXPECT_EQ(app.busyTexts(), std::vector<std::string>{"正在刷新列表"});
    EXPECT_EQ(app.location->startCount(), 0);
    app.advance(0.02);
    EXPECT_TRUE(app.busyTexts().empty());
    EXPECT_EQ(app.location->startCount(), 1);
}

TEST(NetworkChange, LosingItStartsNothingLater) {
    AppHarness app;
    app.appManager().login(kLoginReply);
    // Losing the network schedules no location start, even five seconds on.
    app.reachability->setStatus(NetworkStatus::NotReachable);
    app.advance(5);
    EXPECT_EQ(app.location->startCount(), 0);
}

// ---- on-demand fix ------------------------------------------------------------------------------

TEST(OnDemandFix, EndsInOneNotificationForEachOutcome) {
    enum class Step { None, Fix, Fail, Address, EmptyAddress, OneCharAddress };
    struct Case {
        std::string label;
        bool servicesOn;
        bool service;      // the on-demand service exists (after a login)
        bool courier;      // a courier id is stored
        std::vector<Step> steps;
        std::vector<std::string> posted;
        std::size_t uploads;
    };
    // Location switched off posts its text. No service yet posts nothing. A failed fix posts the
    // failure text, and an address of zero or one character posts the parse failure. With no
    // courier an address ends in a post with no object. With a courier it ends in one upload and
    // no post until that upload's reply.
    const Case cases[] = {
        {"location off", false, true, true, {}, {"请打开定位功能"}, 0},
        {"no service yet", true, false, true, {}, {}, 0},
        {"fix failed", true, true, true, {Step::Fail}, {"定位失败，请检测网络"}, 0},
        {"empty address", true, true, true, {Step::Fix, Step::EmptyAddress}, {"解析地址失败"}, 0},
        {"one-character address", true, true, true, {Step::Fix, Step::OneCharAddress}, {"解析地址失败"}, 0},
        {"address, no courier", true, true, false, {Step::Fix, Step::Address}, {"none"}, 0},
        {"address and courier", true, true, true, {Step::Fix, Step::Address}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AppHarness app({.locationServicesEnabled = c.servicesOn});
        // Login creates the on-demand service. Without it startUserLocationService has nothing to
        // start.
        if (c.service) app.appManager().login(kLoginReply);
        if (!c.courier) app.session().setUserID(std::nullopt);
        // Declared after login, so only notifications from the fix itself are recorded.
        GPSNotifications gps;
        app.appManager().startUserLocationService();
        for (Step step : c.steps) {
            switch (step) {
                case Step::Fix: app.location->deliverFix({30.5, 104.1}); break;
                case Step::Fail: app.location->failFix(); break;
                case Step::Address: app.location->answerGeocode(FakeLocation::address("四川省成都市武侯区人民南路4段1号")); break;
                case Step::EmptyAddress: app.location->answerGeocode(FakeLocation::address("")); break;
                case Step::OneCharAddress: app.location->answerGeocode(FakeLocation::address("蓉")); break;
                case Step::None: break;
            }
            // Settling after each step delivers queued results before the next step runs.
            app.settle();
        }
        EXPECT_EQ(gps.seen, c.posted);
        EXPECT_EQ(app.requestsTo("/UserCenter/Index/location").size(), c.uploads);
    }
}

TEST(OnDemandFix, StoresTheFixAndItsAddressThenPostsTheUploadsReply) {
    AppHarness app;
    app.appManager().login(kLoginReply);
    GPSNotifications gps;
    app.appManager().startUserLocationService();
    // Coordinates are stored as six-decimal text, rounded: 30.123456789 becomes "30.123457" and
    // 104.5 becomes "104.500000".
    app.location->deliverFix({30.123456789, 104.5});
    app.settle();
    EXPECT_EQ(app.session().currentLatitude(), std::optional<std::string>("30.123457"));
    EXPECT_EQ(app.session().currentLongitude(), std::optional<std::string>("104.500000"));
    // A successful fix stops the service, so each start yields at most one fix.
    EXPECT_FALSE(app.appManager().locService()->isRunning()) << "one fix per start";
    ASSERT_EQ(app.location->geocodedCoordinates().size(), 1u);

    // The address fields are full text, province, city, area, street and number. currentLoc joins
    // street and number into "人民南路4段1号", while the full text is stored unchanged.
    app.location->answerGeocode(FakeLocation::address("成都市人民南路4段1号", "四川省", "成都市", "武侯区", "人民南路", "4段1号"));
    app.settle();
    EXPECT_EQ(app.session().currentFullLoc(), std::optional<std::string>("成都市人民南路4段1号"));
    EXPECT_EQ(app.session().currentLoc(), std::optional<std::string>("人民南路4段1号"));
    EXPECT_EQ(app.session().currentProvice(), std::optional<std::string>("四川省"));
    EXPECT_EQ(app.session().currentCity(), std::optional<std::string>("成都市"));
    EXPECT_EQ(app.session().currentArea(), std::optional<std::string>("武侯区"));

    auto upload = app.requestsTo("/UserCenter/Index/location");
    ASSERT_EQ(upload.size(), 1u);
    EXPECT_EQ(upload[0].field("user_latitude"), std::optional<std::string>("30.123457"));
    EXPECT_EQ(upload[0].field("user_longitude"), std::optional<std::string>("104.500000"));
    EXPECT_EQ(upload[0].field("user_id"), std::optional<std::string>("88"));
    // The notification waits for the upload's reply, and then carries that reply's code.
    EXPECT_TRUE(gps.seen.empty()) << "posted with the reply";
    app.http->replyJson(upload[0].id, {{"code", 20014}});
    app.settle();
    EXPECT_EQ(gps.seen, std::vector<std::string>{"reply:20014"});

    // A failed upload ends the next fix with no object.
    app.appManager().startUserLocationService();
    app.location->deliverFix({30.6, 104.0});
    // A three-character address passes the length check, so an upload is made and its failure
    // becomes the post.
    app.location->answerGeocode(FakeLocation::address("成都市"));
    app.settle();
    app.http->fail(app.requestsTo("/UserCenter/Index/location").back().id);
    app.settle();
    EXPECT_EQ(gps.seen, (std::vector<std::string>{"reply:20014", "none"}));
}

TEST(OnDemandFix, EachFailureReportIsPosted) {
    AppHarness app;
    app.appManager().login(kLoginReply);
    GPSNotifications gps;
    app.appManager().startUserLocationService();
    // Every failure posts its text, and the service keeps running.
    app.location->failFix();
    app.location->failFix();
    EXPECT_EQ(gps.seen, (std::vector<std::string>{"定位失败，请检测网络", "定位失败，请检测网络"}));
    EXPECT_TRUE(app.appManager().locService()->isRunning()) << "a failure does not stop the service";
}

TEST(OnDemandFix, LocationOffAlsoShowsTheServicesToast) {
    // Switching location services off also shows a toast, whose text differs from the one posted
    // in the notification.
    AppHarness app({.locationServicesEnabled = false});
    app.advance(5);  // the start-up's own toasts go
    app.appManager().startUserLocationService();
    EXPECT_EQ(app.toastTexts(), std::vector<std::string>{"请打开定位服务"});
}
