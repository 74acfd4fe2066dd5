/*
 * Builds account test worlds on the app harness. Each screen world drives the app to its screen,
 * lets the clock run past navigation, then fetches the visible screen and throws if it is not the
 * one expected. SessionWorld instead starts with a stored session and answers the user check so
 * the hall can route. Its reply helpers settle the app after every answer or failure, so the
 * screen they lead to is already shown when a test asserts.
 */
#include "tests/account/AccountWorld.h"

#include <stdexcept>

#include "app/StoryboardScenes.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace account_test {

std::vector<std::string> overlayTexts(const std::shared_ptr<platform::View>& view) {
    std::vector<std::string> texts;
    for (const auto& hud : platform::ProgressHUD::allHUDsForView(view))
        if (hud->isShowing()) texts.push_back(hud->labelText());
    return texts;
}

// user_id and server_sign are always overwritten from id, so id "42" gives "sign-42"; user_name
// and is_authentication are filled in only when the record lacks them.
platform::Json acceptedLogin(const std::string& id, platform::Json record) {
    record["user_id"] = id;
    record["server_sign"] = "sign-" + id;
    if (!record.contains("user_name")) record["user_name"] = "王五";
    if (!record.contains("is_authentication")) record["is_authentication"] = 1;
    return {{"code", 20011}, {"msg", "登录成功"}, {"data", record}};
}

RegisterWorld::RegisterWorld(unsigned long style, Options options) : LoginWorld(std::move(options)) {
    // Style 1 reaches the form through the password tab's forgotten-password link; every other
    // value goes through the right bar button.
    if (style == 1) {
        switchTo(LoginViewController::kPasswdBtnTag);
        ui.tap(screen->forgetPasswdBtn);
    } else {
        ui.tapRightBarButton();
    }
    // The push animates, so the clock must pass the transition before the form becomes the visible
    // screen.
    app.advance(platform::kNavigationTransitionDuration);
    form = ui.visibleScreenAs<RegisterVC>();
    if (!form) throw std::logic_error("the registration screen is not shown");
}

std::shared_ptr<platform::TextField> RegisterWorld::field(int tag) const {
    switch (tag) {
        case RegisterVC::kPhoneFieldTag: return form->phoneTF;
        case RegisterVC::kCodeFieldTag: return form->codeTF;
        case RegisterVC::kPasswdFieldTag: return form->passwdTF;
        // Any tag other than the first three returns the repeat-password field.
        default: return form->passwdAgainTF;
    }
}

void RegisterWorld::fill(const std::string& phone, const std::string& code, const std::string& password,
                         const std::string& again) {
    ui.type(form->phoneTF, phone);
    ui.type(form->codeTF, code);
    ui.type(form->passwdTF, password);
    ui.type(form->passwdAgainTF, again);
}

OldLoginWorld::OldLoginWorld(Options options) : LoginWorld(std::move(options)) {
    // The push is not animated, so settling is enough and no time has to pass.
    screen->navigationController()->pushViewController(
        platform::Storyboard::storyboardWithName(StoryboardScenes::kStoryboardName)
            ->instantiateViewControllerWithIdentifier(StoryboardScenes::kOldLoginScene),
        false);
    app.settle();
    old = ui.visibleScreenAs<OldLoginVC>();
    if (!old) throw std::logic_error("the SMS-only login screen is not shown");
}

SessionWorld::SessionWorld(platform::Json record, platform::Json stored)
    : app({.session = testing_support::AppHarness::Session{kCourier, "sign-7",
                                                           stored.is_null() ? record : stored}}),
      ui(app.ui) {
    answer(testing_support::AppHarness::kCheckUser, {{"code", 20011}, {"data", record}});
    // Running past the transition lets the push made by the hall's routing finish.
    app.advance(platform::kNavigationTransitionDuration + 1);
}

void SessionWorld::answer(const std::string& path, const platform::Json& reply) {
    app.answer(path, reply);
    app.settle();
}

void SessionWorld::fail(const std::string& path) {
    // Throws when nothing waits on path, so a test that expects a request fails loudly instead of
    // passing silently.
    auto id = app.http->findPending(path);
    if (!id) throw std::logic_error("no waiting request to " + path);
    app.http->fail(*id);
    app.settle();
}

}  // namespace account_test
