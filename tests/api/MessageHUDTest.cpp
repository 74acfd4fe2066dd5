/*
 * Tests MessageHUD's toast and busy-overlay forms as ProgressHUDs on a TestProcess whose clock
 * moves only when advance is called. The fixture makes a window key and visible, and the forms
 * that take no view, or a null view, attach there. Each test shows HUDs and inspects their mode,
 * icon, dimming and label. It then advances the clock just past the hide delay to see them stop
 * showing, and past kFade more to see them removed from their view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "widgets/MessageHUD.h"

using platform::ProgressHUD;
using testing_support::TestProcess;

namespace {

// Time between a HUD ceasing to show and its removal from the view; removal happens because
// removeFromSuperViewOnHide is set.
constexpr double kFade = ProgressHUD::kFadeDuration;

std::vector<std::shared_ptr<ProgressHUD>> overlaysOn(const std::shared_ptr<platform::View>& view) {
    return ProgressHUD::allHUDsForView(view);
}

// Returns an empty string when the custom view is not an ImageView.
std::string iconOf(const ProgressHUD& hud) {
    auto icon = std::dynamic_pointer_cast<platform::ImageView>(hud.customView());
    return icon ? icon->image().name() : "";
}

class MessageHUDTest : public ::testing::Test {
protected:
    // Without this call there is no key window, which is the case the last test covers.
    MessageHUDTest() { window->makeKeyAndVisible(); }
    TestProcess app;
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
};

}  // namespace

TEST_F(MessageHUDTest, ToastsCarryTheirIconAndHideThemselvesAfterTheirDelay) {
    struct Case {
        const char* name;
        std::function<void()> show;
        std::string icon;
        double delay;
    };
    auto view = std::make_shared<platform::View>(platform::Rect(0, 0, 100, 100));
    window->addSubview(view);
    // The forms without a delay hide after 0.7 seconds, and an unknown icon name still gets the
    // bundle prefix.
    const std::vector<Case> cases = {
        {"error on a view", [&] { MessageHUD::showError("出错", view, 2.0); }, "ProgressHUD.bundle/error.png", 2.0},
        {"success on a view", [&] { MessageHUD::showSuccess("好", view, 1.5); }, "ProgressHUD.bundle/success.png", 1.5},
        {"short error", [&] { MessageHUD::showError("出错", view); }, "ProgressHUD.bundle/error.png", 0.7},
        {"short success", [&] { MessageHUD::showSuccess("好", view); }, "ProgressHUD.bundle/success.png", 0.7},
        {"core, unknown icon", [&] { MessageHUD::show("无图", "nothing.png", view, 1.0); },
         "ProgressHUD.bundle/nothing.png", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        auto huds = overlaysOn(view);
        ASSERT_EQ(huds.size(), 1u);
        auto hud = huds[0];
        EXPECT_EQ(hud->mode(), ProgressHUD::Mode::CustomView);
        EXPECT_EQ(iconOf(*hud), c.icon);
        EXPECT_FALSE(hud->dimBackground());
        EXPECT_TRUE(hud->removeFromSuperViewOnHide());
        EXPECT_TRUE(overlaysOn(window).empty());  // on the view given, not the window
        // Stopping 0.01 short of the delay and then adding 0.01 pins the hide to the delay itself:
        // for the 1.5 case, still showing at 1.49 and hidden at 1.5.
        app.advance(c.delay - 0.01);
        EXPECT_TRUE(hud->isShowing());
        app.advance(0.01);
        EXPECT_FALSE(hud->isShowing());
        // Once the fade has run the view is empty again, which is why each case can assert exactly
        // one HUD.
        app.advance(kFade);
        EXPECT_TRUE(overlaysOn(view).empty());
    }
}

TEST_F(MessageHUDTest, KeyWindowFormsAndANoneViewUseTheKeyWindow) {
    // Delays of 3.0, 1.5 and 1.0: at 1.0 only the third has hidden, at 1.5 the second too, and at
    // 3.0 the first.
    MessageHUD::showError("网络断开", 3.0);
    MessageHUD::showSuccess("WiFi已连接", 1.5);
    MessageHUD::showError("x", nullptr, 1.0);
    auto huds = overlaysOn(window);
    ASSERT_EQ(huds.size(), 3u);  // stacked in the order shown, the last on top
    EXPECT_EQ(huds[0]->labelText(), "网络断开");
    EXPECT_EQ(iconOf(*huds[1]), "ProgressHUD.bundle/success.png");
    app.advance(1.0);
    EXPECT_TRUE(huds[0]->isShowing());
    EXPECT_TRUE(huds[1]->isShowing());
    EXPECT_FALSE(huds[2]->isShowing());
    app.advance(0.5);
    EXPECT_FALSE(huds[1]->isShowing());
    app.advance(1.5);
    EXPECT_FALSE(huds[0]->isShowing());
}

TEST_F(MessageHUDTest, BusyOverlayIsDimmedAndStaysUntilTheCallerHidesIt) {
    // With no delay the busy form is dimmed and never hides by itself; 600 seconds later it is
    // still up until hide is called.
    auto hud = MessageHUD::showMessag("正在登录", nullptr);
    ASSERT_TRUE(hud);
    EXPECT_EQ(overlaysOn(window), std::vector<std::shared_ptr<ProgressHUD>>{hud});
    EXPECT_EQ(hud->labelText(), "正在登录");
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::Indeterminate);
    EXPECT_TRUE(hud->dimBackground());
    app.advance(600);
    EXPECT_TRUE(hud->isShowing());
    hud->hide(true);
    app.advance(kFade);
    EXPECT_TRUE(overlaysOn(window).empty());
}

TEST_F(MessageHUDTest, TimedBusyOverlayIsNotDimmedAndHidesItself) {
    // Giving the busy form a delay turns dimming off and makes it hide at 2.0 like a toast.
    auto hud = MessageHUD::showMessag("正在规划路线", nullptr, 2.0);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::Indeterminate);
    EXPECT_FALSE(hud->dimBackground());
    app.advance(1.99);
    EXPECT_TRUE(hud->isShowing());
    app.advance(0.01 + kFade);
    EXPECT_TRUE(overlaysOn(window).empty());
}

TEST_F(MessageHUDTest, NoneMessageShowsAnOverlayWithoutTextAndDelayZeroHidesAtOnce) {
    // An empty optional message gives an empty label, and a zero delay hides the HUD on the first
    // advance, even advance(0).
    MessageHUD::showError(std::nullopt, 0.0);
    auto huds = overlaysOn(window);
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0]->labelText(), "");
    app.advance(0);
    EXPECT_FALSE(huds[0]->isShowing());
    app.advance(kFade);
    EXPECT_TRUE(overlaysOn(window).empty());
}

TEST_F(MessageHUDTest, HidingAllOnAViewLeavesTheKeyWindowsToastsAlone) {
    auto view = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 568));
    window->addSubview(view);
    MessageHUD::showMessag("正在读取", view);
    MessageHUD::showError("失败", view, 5.0);
    MessageHUD::showError("请检测您的网络连接", 1.5);
    // Two HUDs sit on the view and one on the window, which is the view's superview; the count of
    // 2 and the surviving window toast show the call touches only HUDs placed directly on the view
    // given.
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(view, true), 2u);
    app.advance(kFade);
    EXPECT_TRUE(overlaysOn(view).empty());
    ASSERT_EQ(overlaysOn(window).size(), 1u);
    EXPECT_TRUE(overlaysOn(window)[0]->isShowing());
    EXPECT_EQ(overlaysOn(window)[0]->labelText(), "请检测您的网络连接");
}

// No window is made here, so there is no key window. Both toast forms show nothing and both busy
// forms return null; advancing past every delay must still run cleanly.
TEST(MessageHUD, WithoutAKeyWindowNothingIsShownAndTheBusyFormsReturnNone) {
    TestProcess app;
    MessageHUD::showError("x", 1.0);
    MessageHUD::showSuccess("x", nullptr, 1.0);
    EXPECT_EQ(MessageHUD::showMessag("x", nullptr), nullptr);
    EXPECT_EQ(MessageHUD::showMessag("x", nullptr, 1.0), nullptr);
    app.advance(5);
}
