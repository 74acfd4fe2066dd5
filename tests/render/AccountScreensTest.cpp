// The account screens as a courier sees them, one reference picture for each state that looks
// different: registration mid-countdown, reset, the SMS-only login, the profile form and its
// refusal, the waiting screen and its fresh-login question, the profile page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "account/MyProfileViewController.h"
#include "account/OldLoginVC.h"
#include "account/RegisterPrivacyPolicyViewController.h"
#include "account/RegisterVC.h"
#include "account/SubmitMyProfileViewController.h"
#include "account/WaitingAuthViewController.h"
#include "account/WKCodeButton.h"
#include "app/StoryboardScenes.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "session/UserInformationManager.h"
#include "tests/render/ReferenceImage.h"
#include "tests/support/AppHarness.h"

using platform::Json;
using testing_support::AppHarness;

namespace {

// The phone number typed into the registration and login forms, and stored in the session record
// of the profile-form test.
constexpr const char* kPhone = "13800138002";
// The request path the code button calls. The registration test answers it by this path through
// answer().
constexpr const char* kSmsCode = "/UserCenter/Index/sendSMSCode";
// The avatar's address. The profile page test scripts its HTTP reply for exactly this string, so
// the session's user_header must carry the same value for the picture to arrive.
constexpr const char* kPicture = "http://127.0.0.1:8080/pictures/avatar.png";

// The app with scripted replies and texts measured as the renderer draws them.
class AccountScene {
public:
    // The options arrive by value and are edited in place. Any beforeLaunch the caller passed is
    // replaced, not chained. Installing the measurer before launch means the layout done at launch
    // already uses the renderer's text sizes.
    explicit AccountScene(AppHarness::Options options = {})
        : app([&options] {
              options.beforeLaunch = [](AppHarness&) { platform::TextLayout::installMeasurer(); };
              return options;
          }()),
          ui(app.ui) {}

    ::testing::AssertionResult matches(const std::string& name) {
        // Settling first lets pending work reach the screen. A frame with any glyph-less character
        // fails before the comparison, so a picture with missing text is never accepted.
        app.settle();
        auto frame = renderer.renderScreen();
        if (renderer.stats().unknownGlyphs != 0)
            return ::testing::AssertionFailure() << renderer.stats().unknownGlyphs << " characters without a glyph";
        return render_test::matchesReference(*frame, name);
    }
    // Settling after each reply lets the screen react before the next step of a test reads or taps
    // it.
    void answer(const std::string& path, const Json& reply) {
        app.answer(path, reply);
        app.settle();
    }
    // The session check answered with `record`: the hall routes the courier.
    void routeWith(const Json& record) {
        // The reply carries code 20011 and the record as its data. The one-second advance lets the
        // screen change that follows finish before the caller looks for the routed screen.
        answer(AppHarness::kCheckUser, {{"code", 20011}, {"data", record}});
        app.advance(1);
    }
    // Builds a fresh controller from the app's storyboard by identifier. It is not shown; the
    // caller pushes or presents it.
    std::shared_ptr<platform::ViewController> openScene(const char* identifier) {
        return platform::Storyboard::storyboardWithName(StoryboardScenes::kStoryboardName)
            ->instantiateViewControllerWithIdentifier(identifier);
    }

    // Declared before ui, which the initializer list binds to app.ui. Members initialize in
    // declaration order, so ui placed above app would bind to a harness not yet built.
    AppHarness app;
    testing_support::UIDriver& ui;
    platform::Renderer renderer;
};

// Launch options holding a stored session with the given record; every other option keeps its
// default.
AppHarness::Options withSession(Json record) {
    return {.session = AppHarness::Session{"7", "sign-7", std::move(record)}};
}

// A file of the sandbox's demo data, read whole.
std::string sandboxFile(const char* path) {
    // Opened in binary so the bytes reach the reply unchanged. A missing file is not reported: the
    // stream reads nothing and the result is an empty string.
    std::ifstream in(std::filesystem::path(COURIER_SOURCE_DIR) / "resources/sandbox" / path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

TEST(AccountScreens, RegistrationMidCountdownAndReset) {
    // Style 0 opens the form from the right bar button. Style 1 taps "密码登录", then "忘记密码？", and
    // reaches the same form class in its reset look. Each pass builds a fresh scene.
    for (unsigned long style : {0ul, 1ul}) {
        AccountScene scene;
        // One second lets the launch finish before anything is tapped.
        scene.app.advance(1);
        if (style == 0) {
            ASSERT_TRUE(scene.ui.tapRightBarButton());
        } else {
            ASSERT_TRUE(scene.ui.tapText("密码登录"));
            ASSERT_TRUE(scene.ui.tapText("忘记密码？"));
        }
        // The push animates, so visibleScreenAs only finds the form once the transition time has
        // passed.
        scene.app.advance(platform::kNavigationTransitionDuration);
        auto form = scene.ui.visibleScreenAs<RegisterVC>();
        ASSERT_TRUE(form);
        if (style == 1) {
            // The reset picture is taken as the form first appears, with nothing typed.
            EXPECT_TRUE(scene.matches("reset"));
            continue;
        }
        scene.ui.type(form->phoneTF, kPhone);
        // The tap sends the code request. The scripted reply has code 20008 and a message that the
        // app shows as a toast.
        ASSERT_TRUE(scene.ui.tap(form->codeBtn));
        scene.answer(kSmsCode, {{"code", 20008}, {"msg", "验证码已发送"}});
        scene.app.advance(1.5);  // the toast takes the touches while it shows
        scene.ui.type(form->codeTF, "4321");
        scene.ui.type(form->passwdTF, "abc123");
        scene.ui.type(form->passwdAgainTF, "abc123");
        // Ends editing so no keyboard or caret appears in the picture.
        form->view()->endEditing(true);
        // 1.5 plus 7.5 puts the frame 9 s after the code reply, the mid-countdown state the
        // reference holds. The assertion below and the picture both depend on this total.
        scene.app.advance(7.5);
        // Checked before matching, so wrong timing fails with a clear reason rather than as a
        // pixel difference.
        ASSERT_FALSE(form->noSmsBtn->isHidden());
        EXPECT_TRUE(scene.matches("register"));
    }
}

TEST(AccountScreens, TermsPage) {
    AccountScene scene;
    scene.app.advance(1);
    ASSERT_TRUE(scene.ui.tapRightBarButton());
    scene.app.advance(platform::kNavigationTransitionDuration);
    auto form = scene.ui.visibleScreenAs<RegisterVC>();
    ASSERT_TRUE(form);
    // The protocol button pushes the terms screen, which asks the server for its page. The test
    // answers that request from the sandbox's own copy.
    ASSERT_TRUE(scene.ui.tap(form->serveProtocolBtn));
    scene.app.advance(platform::kNavigationTransitionDuration);
    // The page is answered only if its request is already outstanding; the ASSERT stops the test
    // if the screen never asked.
    auto id = scene.app.http->findPending("/Webapp/Index/zcxy");
    ASSERT_TRUE(id);
    scene.app.http->reply(*id, 200, "text/html; charset=utf-8", sandboxFile("pages/zcxy.html"));
    // Half a second lets the loaded page lay out before the picture.
    scene.app.advance(0.5);
    ASSERT_TRUE(scene.ui.visibleScreenAs<RegisterPrivacyPolicyViewController>());
    EXPECT_TRUE(scene.matches("terms"));
}

TEST(AccountScreens, SmsOnlyLogin) {
    AccountScene scene;
    scene.app.advance(1);
    // Pushed directly and without animation, so no transition time is needed before the screen is
    // read.
    scene.app.centerNav()->pushViewController(scene.openScene(StoryboardScenes::kOldLoginScene), false);
    auto screen = scene.ui.visibleScreenAs<OldLoginVC>();
    ASSERT_TRUE(screen);
    scene.ui.type(screen->phoneTF, kPhone);
    // Dismissing the keyboard keeps it out of the picture.
    screen->view()->endEditing(true);
    EXPECT_TRUE(scene.matches("old_login"));
}

TEST(AccountScreens, ProfileFormAndItsRefusal) {
    // The record stored at launch and the one returned by routeWith both have a null user_name.
    // With that, routing lands on the profile form, as the next assertion checks.
    AccountScene scene(withSession({{"user_phone", kPhone}, {"user_name", nullptr}}));
    scene.routeWith({{"user_name", nullptr}});
    auto form = scene.ui.visibleScreenAs<SubmitMyProfileViewController>();
    ASSERT_TRUE(form);
    scene.ui.type(form->name, "赵师傅");
    form->view()->endEditing(true);
    EXPECT_TRUE(scene.matches("profile_form"));

    // Tapping OK sends addServerInfo. The reply's code 20028 and message make the refusal, which
    // gets half a second to appear.
    ASSERT_TRUE(scene.ui.tap(form->okBtn));
    scene.answer("/UserCenter/Index/addServerInfo", {{"code", 20028}, {"msg", "姓名不能含有数字"}});
    scene.app.advance(0.5);
    EXPECT_TRUE(scene.matches("profile_form_refused"));
}

TEST(AccountScreens, WaitingAndItsFreshLoginQuestion) {
    AccountScene scene(withSession({{"user_name", "李师傅"}}));
    // is_authentication 0 routes to the waiting screen, as asserted below.
    scene.routeWith({{"user_name", "李师傅"}, {"is_authentication", 0}});
    ASSERT_TRUE(scene.ui.visibleScreenAs<WaitingAuthViewController>());
    EXPECT_TRUE(scene.matches("waiting"));
    // The right bar button raises the fresh-login question; half a second lets the alert appear.
    ASSERT_TRUE(scene.ui.tapRightBarButton());
    scene.app.advance(0.5);
    EXPECT_TRUE(scene.matches("waiting_relogin"));
}

TEST(AccountScreens, ProfilePage) {
    AccountScene scene({.approvedHall = true});
    scene.app.session().setUserData(
        Json{{"user_name", "张师傅"}, {"user_birthday", "1990-05-01"}, {"user_gender", 1}, {"user_header", kPicture}});
    scene.app.session().setCurrentProvice("四川省");
    scene.app.session().setCurrentCity("成都市");
    // respondTo scripts a reply for the picture's address in advance, because the page requests it
    // on its own.
    scene.app.http->respondTo(kPicture, testing_support::ScriptedHttpClient::makeResult(200, "image/png", sandboxFile("pictures/avatar.png")));
    scene.app.centerNav()->presentViewController(
        std::make_shared<platform::NavigationController>(scene.openScene(MyProfileViewController::kSceneIdentifier)), false);
    // Runs the jobs queued on the worker queue. The advance after it then gives the main loop a
    // second to apply their results.
    scene.app.process.loop().drainWorkers();
    scene.app.advance(1);
    ASSERT_TRUE(scene.ui.visibleScreenAs<MyProfileViewController>());
    EXPECT_TRUE(scene.matches("my_profile"));
}

// A province that was never stored leaves its place empty before the city.
TEST(AccountScreens, ProfilePageWithoutAProvince) {
    AccountScene scene({.approvedHall = true});
    // No user_header here, and no picture reply is scripted.
    scene.app.session().setUserData(Json{{"user_name", "张师傅"}, {"user_birthday", "1990-05-01"}, {"user_gender", 0}});
    scene.app.session().setCurrentProvice(std::nullopt);
    scene.app.session().setCurrentCity("成都市");
    scene.app.centerNav()->presentViewController(
        std::make_shared<platform::NavigationController>(scene.openScene(MyProfileViewController::kSceneIdentifier)),
        false);
    scene.app.advance(1);
    ASSERT_TRUE(scene.ui.visibleScreenAs<MyProfileViewController>());
    EXPECT_TRUE(scene.matches("my_profile_no_province"));
}
