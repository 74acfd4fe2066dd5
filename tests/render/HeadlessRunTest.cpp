#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestProcess.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// The `courier` program built beside this test.
fs::path courierProgram() { return fs::read_symlink("/proc/self/exe").parent_path() / "courier"; }

ProgramRun runCommand(const std::string& command) {
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProgramRun playScriptFile(const fs::path& script, const fs::path& folder, const std::string& options = "") {
    return runCommand("'" + courierProgram().string() + "' --headless --script '" + script.string() + "' --shots '" +
                      (folder / "shots").string() + "' " + options + " 2>&1");
}

ProgramRun playScript(const std::string& script, const fs::path& folder, const std::string& options = "") {
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << script;
    return playScriptFile(folder / "script.txt", folder, options);
}

// From the first launch through the guide to the login screen.
const std::string kToLogin =
    "drag 280 300 40 300\nwait 0.5\ndrag 280 300 40 300\nwait 0.5\ntap 160 235\nuntil 30 密码登录\nwait 1.5\n";

fs::path sourceFolder() {
    const char* dir = std::getenv("COURIER_SOURCE_DIR");
    return dir && *dir ? fs::path(dir) : fs::path(COURIER_SOURCE_DIR);
}

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(courierProgram())) GTEST_SKIP() << "the courier program is not built: " << courierProgram();
        folder_ = testing_support::TestProcess::makeTempHome();
    }
    void TearDown() override {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    fs::path folder_;

    // Plays host/desktop/`script` and checks what every desktop script must show: it runs to its
    // end, every text it shows has its glyphs, and each of `shots` is saved.
    ProgramRun playDesktopScript(const std::string& script, std::initializer_list<const char*> shots) {
        ProgramRun run = playScriptFile(sourceFolder() / "host" / "desktop" / script, folder_);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("no glyph"), std::string::npos) << run.output;
        for (const char* name : shots)
            EXPECT_TRUE(fs::exists(folder_ / "shots" / (std::string(name) + ".png"))) << name;
        return run;
    }
};

TEST_F(HeadlessRun, PlaysAScriptAndSavesAPictureAfterEveryStep) {
    ProgramRun run = playScript(
        "# the first launch, the world's keys, a tap\n"
        "wait 0.5\n"
        "shot launch\n"
        "key network\n"
        "key network\n"
        "key move\n"
        "key push\n"
        "tap 160 300\n",
        folder_);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("network off"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("published and pushed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no glyph"), std::string::npos) << run.output;
    for (const char* name : {"launch.png", "step-001.png", "step-003.png", "step-007.png"}) {
        auto picture = platform::Bitmap::fromFile(folder_ / "shots" / name);
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->width(), 640);
        EXPECT_EQ(picture->height(), 1136);
    }
    EXPECT_FALSE(fs::exists(folder_ / "shots" / "step-002.png"));  // a shot step leaves its own picture only
}

// The tour a person without a screen is pointed to: each step that taps a text fails the run
// unless that text is on screen and can be touched, so a run to the end shows the guide, the
// login, the hall's rows, a row's label opening its order, the grab and its allocation, and the
// call to the shop all worked.
TEST_F(HeadlessRun, TourFromFirstLaunchToACallToTheShop) {
    const ProgramRun run =
        playDesktopScript("tour.txt", {"guide-1", "guide-3", "login", "login-filled", "hall-picture", "hall",
                                       "in-service", "grab-question", "grabbed", "allocated", "call"});
    EXPECT_NE(run.output.find("courier: would call "), std::string::npos) << "the call to the shop is told";
}

// The hall's paging as a person sees it: the second page's rows come in where the footer stood,
// and at the end of the list the footer is read below the last row (the script waits for it).
TEST_F(HeadlessRun, PagingShowsTheFooterBelowTheRowsOfTheSecondPage) {
    playDesktopScript("paging.txt", {"first-page-end", "second-page-in", "footer-below-rows"});
}

TEST_F(HeadlessRun, MenuTourThroughTheVaultPointsAndEveryRow) {
    playDesktopScript("menu-tour.txt",
                      {"menu", "vault", "vault-day", "vault-order", "vault-deposits", "vault-rules", "points",
                       "points-exchanged", "my-orders", "feedback", "help", "about", "profile"});
}

// The account road: a password reset, the SMS-only login into the waiting screen, a registration
// with a look at the terms, the profile form, the platform's approval and a fresh login.
TEST_F(HeadlessRun, AccountScriptFromResetToTheApprovedNewCourier) {
    playDesktopScript("account.txt", {"reset-filled", "profile", "sms-login-filled", "waiting", "waiting-relogin",
                                      "register", "terms", "profile-form", "waiting-new", "approved", "hall-new"});
}

// The information screens' road: messages with a picture and a next page, feedback, help, the
// about page's call, store page and guide, and the logout back to the login.
TEST_F(HeadlessRun, InfoTourThroughMessagesHelpFeedbackAndAbout) {
    const ProgramRun run = playDesktopScript(
        "info-tour.txt", {"messages", "message", "messages-next", "feedback-sent", "help", "help-topic", "about",
                          "about-call", "about-calling", "about-store", "about-guide", "about-logout", "logged-out"});
    EXPECT_NE(run.output.find("courier: would call "), std::string::npos) << "the call is told";
    EXPECT_NE(run.output.find("/store/courier/review"), std::string::npos) << "the store page is told";
}

// The finished orders' road: the history from the side menu, two detail pages and the customers'
// numbers, each reached by tapping what a courier taps.
TEST_F(HeadlessRun, OrdersScriptFromTheMenuThroughTheHistory) {
    playDesktopScript("orders.txt", {"history", "detail", "phones", "detail-deposit", "history-again", "hall"});
}

// The screens no code path opens: the sign-in screen signed in on and refused, each drawer
// demonstration screen in its container, the payment page's two outcomes, which its own script
// raises, and the hall's map of a shop, opened by their keys.
TEST_F(HeadlessRun, DemoScriptThroughTheScreensNoCodePathOpens) {
    const ProgramRun run = playDesktopScript(
        "demo.txt", {"sign-in", "sign-in-signed", "sign-in-refused", "demo-bounce-thrown", "demo-stylers-open",
                     "demo-gestures", "demo-controls", "demo-long-table", "demo-map-top-drawer", "demo-web",
                     "payment-page", "payment-paid", "payment-failed", "hall", "shop-map"});
    EXPECT_NE(run.output.find("aliPayDone announced with \"支付成功\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("aliPayDone announced with \"余额不足\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the shop of the hall's first order shown on a map"), std::string::npos) << run.output;
}

// In the background the app takes no touches; back in the foreground, the same tap works.
TEST_F(HeadlessRun, BackgroundKeysSendTheAppAwayAndBack) {
    ProgramRun away = playScript(kToLogin + "key background\ntap 密码登录\n", folder_ / "away");
    EXPECT_EQ(away.exitCode, 1) << away.output;
    EXPECT_NE(away.output.find("app in the background"), std::string::npos) << away.output;
    EXPECT_NE(away.output.find("tap 密码登录: nothing visible and tappable shows"), std::string::npos) << away.output;

    ProgramRun back = playScript(kToLogin + "key background\nkey foreground\ntap 密码登录\n", folder_ / "back");
    EXPECT_EQ(back.exitCode, 0) << back.output;
    EXPECT_NE(back.output.find("app in the foreground"), std::string::npos) << back.output;
}

// A courier who logged in yesterday is still logged in today: the second run with the same home
// lands on the hall with its orders, since the sandbox kept its sessions; --fresh forgets them.
TEST_F(HeadlessRun, ARelaunchWithTheSameHomeLandsOnTheHall) {
    const std::string home = "--home '" + (folder_ / "home").string() + "'";
    ProgramRun first = playScript(kToLogin +
                                      "tap 密码登录\ntap 请输入手机号\ntype 13800138000\ntap 请输入密码\ntype demo1234\n"
                                      "tap 登录\nuntil 30 接单\n",
                                  folder_ / "first", home);
    ASSERT_EQ(first.exitCode, 0) << first.output;

    ProgramRun second = playScript("until 30 接单\nshot hall\n", folder_ / "second", home);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("read from"), std::string::npos) << second.output;

    ProgramRun fresh = playScript("until 30 密码登录\n", folder_ / "fresh", home + " --fresh");
    EXPECT_EQ(fresh.exitCode, 0) << "a fresh sandbox has forgotten the session: the login screen\n" << fresh.output;
}

// The sandbox's address comes first; the SMS codes it sends show without --verbose, so that a
// person can log in by SMS.
TEST_F(HeadlessRun, TheSandboxAddressComesFirstAndSmsCodesShow) {
    ProgramRun run = playScript(kToLogin + "tap 请输入手机号\ntype 13800138000\ntap 获取验证码\nwait 1\n", folder_);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.rfind("courier: sandbox server on http://127.0.0.1:", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("SMS text to 13800138000 (login): code "), std::string::npos) << run.output;
}

// A state file that cannot be written shows without --verbose: what the sandbox did since would
// be lost at the next start.
TEST_F(HeadlessRun, AStateFileThatCannotBeWrittenIsSaid) {
    const fs::path home = folder_ / "home";
    fs::create_directories(folder_ / "shots");
    std::ofstream(folder_ / "script.txt") << "wait 0.5\n";
    // A full disk, as a file-size limit: no file of the run may pass 1 KiB, but for the step's
    // picture, which a device takes whole.
    fs::create_symlink("/dev/null", folder_ / "shots" / "step-001.png");
    ProgramRun run = runCommand("ulimit -f 1 && '" + courierProgram().string() + "' --headless --script '" +
                                (folder_ / "script.txt").string() + "' --shots '" + (folder_ / "shots").string() +
                                "' --home '" + home.string() + "' 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("sandbox: cannot write the state file " + (home / "sandbox-state.json").string()),
              std::string::npos)
        << run.output;
}

// Run for a window where there is no display, the program says so and how to run it headless,
// instead of opening a window on a video driver that shows nothing.
TEST_F(HeadlessRun, WithoutADisplayTheWindowSaysHowToRunHeadless) {
    ProgramRun run = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR timeout 60 '" +
                                courierProgram().string() + "' --home '" + (folder_ / "home").string() + "' 2>&1");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no display to open a window on"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--headless --script FILE --shots DIR"), std::string::npos) << run.output;
}

// `until` waits for an alert's title or message as well as for its buttons; a tap still takes only
// a button of it.
TEST_F(HeadlessRun, UntilReadsAnAlertsTitleAndMessageButATapTakesOnlyItsButtons) {
    ProgramRun run = playScript(kToLogin +
                                    "key payment\nuntil 10 支付结果\nuntil 1 支付成功，请去给服务方一个评价吧\n"
                                    "tap 支付结果\n",
                                folder_);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("tap 支付结果: nothing visible and tappable shows '支付结果': an alert is up and takes "
                              "every touch; its buttons: '确定'"),
              std::string::npos)
        << run.output;
}

// The run ends while a web page's picture is still on its way from a server that never answers:
// the HTTP client lets the request go while the loop its answer was due on still stands.
TEST_F(HeadlessRun, EndsCleanlyWithAPictureStillOnItsWay) {
    using testing_support::LoopbackServer;
    LoopbackServer server;
    LoopbackServer::Reply page;
    page.body = R"(<html><body><p>图片</p><img src="/picture.png" width="80" height="80"></body></html>)";
    server.reply("/webapp/demo", page);
    auto never = server.gate();
    server.on("/picture.png", [never](const LoopbackServer::Received&) {
        never->wait();
        return LoopbackServer::Reply::drop();
    });
    std::stringstream defaults;
    defaults << std::ifstream(sourceFolder() / "resources" / "settings.json").rdbuf();
    std::string settings = defaults.str();
    const std::string open = "127.0.0.1:0", held = "127.0.0.1:" + std::to_string(server.port());
    for (auto at = settings.find(open); at != std::string::npos; at = settings.find(open, at + held.size()))
        settings.replace(at, open.size(), held);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "settings.json") << settings;

    ProgramRun run = playScript(kToLogin + "key web\nuntil 10 Web\nwait 2\n", folder_,
                                "--settings '" + (folder_ / "settings.json").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << run.output;
    bool picture = false;
    for (const auto& request : server.received()) picture = picture || request.path == "/picture.png";
    EXPECT_TRUE(picture) << "the page's picture was asked for, and never answered";
}

TEST_F(HeadlessRun, StopsAtAStepItCannotDoWithAClearMessage) {
    struct Case {
        const char* script;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"wait 0\njump 3\n", 2, "script.txt:2: unknown step 'jump'"},
        {"key hyperspace\n", 2, "script.txt:1: unknown key 'hyperspace'"},
        {"wait soon\n", 2, "script.txt:1: wait needs a number of seconds"},
        {"drag 1 2 3\n", 2, "script.txt:1: drag needs X1 Y1 X2 Y2"},
        {"until 接单\n", 2, "script.txt:1: until needs a number of seconds and a text"},
        {"until 5\n", 2, "script.txt:1: until needs a number of seconds and a text"},
        {"until 0.3 不存在的按钮\n", 1, "script.txt:1: until 0.3 不存在的按钮: '不存在的按钮' did not show within 0.3 seconds"},
        {"shot ../escape\n", 2, "script.txt:1: shot needs a name"},
        {"# nothing shows this\ntap 不存在的按钮\n", 1,
         "script.txt:2: tap 不存在的按钮: nothing visible and tappable shows '不存在的按钮': '不存在的按钮' is not on screen; "
         "on screen: "},
        {"key background\ntap 160 300\ntap 立即体验\n", 1, "the app is in the background (key foreground brings it back)"},
        {"type 13800138000\n", 1, "script.txt:1: type 13800138000: no text field has the focus"},
    };
    int i = 0;
    for (const auto& c : cases) {
        ProgramRun run = playScript(c.script, folder_ / std::to_string(i++));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.script << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.script << run.output;
    }
}

}  // namespace
