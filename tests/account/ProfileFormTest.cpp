// The first-login form and the waiting screen it leads to: what the form takes, what it sends and
// where the platform's answers lead; the waiting screen's call and its fresh login.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "account/LoginViewController.h"
#include "orders/StartViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "tests/account/AccountWorld.h"

using account_test::SessionWorld;
using platform::Json;
using testing::ElementsAre;

namespace {

// Builds a session whose stored record has the given user_phone value and returns the form's phone
// text, or "(no form)" if the world never reaches the form.
std::string phoneShown(const Json& phone) {
    Json record = SessionWorld::newCourier();
    record["user_phone"] = phone;
    SessionWorld w(record);
    auto form = w.form();
    return form ? form->phone->text() : "(no form)";
}

}  // namespace

TEST(ProfileForm, ShowsThePhoneOfTheStoredRecordOnlyWhenItIsText) {
    EXPECT_EQ(phoneShown("13800138002"), "13800138002");
    // A number with the same digits still shows nothing, so the value is not converted to text.
    EXPECT_EQ(phoneShown(13800138002LL), "");
    EXPECT_EQ(phoneShown(nullptr), "");
    EXPECT_EQ(phoneShown(Json::array({"13800138002"})), "");

    SessionWorld w(SessionWorld::newCourier());
    auto form = w.form();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "填写资料");
    // The form has no back item, so a tap there is not taken.
    EXPECT_FALSE(w.ui.tapBackButton()) << "the form has no way back";
    EXPECT_FALSE(form->okBtn->isSelected());
}

// The button's look follows the lengths before each edit, whichever field is edited; the limits
// refuse a tenth name character and a twelfth phone character, never a deletion.
TEST(ProfileForm, ButtonLookAndLimitsFollowTheLengthsBeforeEachEdit) {
    SessionWorld w(SessionWorld::newCourier());
    auto form = w.form();
    ASSERT_TRUE(form);
    // The phone is filled in from the stored record before any edit.
    ASSERT_EQ(form->phone->text(), "13800138002");

    // type returns whether the field took the text, which is how refused characters are detected
    // below.
    EXPECT_TRUE(w.ui.type(form->name, "王"));
    EXPECT_FALSE(form->okBtn->isSelected()) << "the first name character leaves it unselected";
    EXPECT_TRUE(w.ui.type(form->name, "五"));
    EXPECT_TRUE(form->okBtn->isSelected()) << "the second selects it";
    EXPECT_TRUE(w.ui.backspace(form->name));
    // Trace: name "王" is unselected, "王五" is selected, and a backspace back to "王" unselects it
    // again.
    EXPECT_FALSE(form->okBtn->isSelected()) << "a deletion with an 11-character phone unselects it";
    EXPECT_TRUE(w.ui.type(form->name, "五"));
    // With the name back at two characters, deleting a phone digit leaves ten digits and the
    // button unselected.
    EXPECT_TRUE(w.ui.backspace(form->phone));
    EXPECT_FALSE(form->okBtn->isSelected());
    EXPECT_EQ(form->phone->text(), "1380013800");

    EXPECT_TRUE(w.ui.type(form->phone, "2"));
    // The refused character leaves the text exactly as it was.
    EXPECT_FALSE(w.ui.type(form->phone, "3")) << "a twelfth phone character";
    EXPECT_EQ(form->phone->text(), "13800138002");

    // setText clears the name without going through the limit.
    form->name->setText("");
    // Eight characters taken as one insertion; "a" makes nine, and "b" would be the tenth, so it
    // is refused.
    EXPECT_TRUE(w.ui.type(form->name, "欧阳王五六七八九"));
    EXPECT_TRUE(w.ui.type(form->name, "a"));
    EXPECT_FALSE(w.ui.type(form->name, "b")) << "a tenth name character";
    // Length is counted in UTF-16 units, so each of these characters counts as one.
    EXPECT_EQ(platform::utf16Length(form->name->text()), 9u);

    // It submits whatever it looks like.
    form->name->setText("王五");
    // The backspace leaves "王" and an unselected button, yet the tap below still sends the form.
    EXPECT_TRUE(w.ui.backspace(form->name));
    EXPECT_FALSE(form->okBtn->isSelected());
    EXPECT_TRUE(w.ui.tap(form->okBtn));
    auto sent = w.app.requestsTo(account_test::kProfile);
    ASSERT_EQ(sent.size(), 1u);
    // user_name is the one remaining character and user_id "7" comes from the session; the phone
    // field is not among the sent fields.
    EXPECT_EQ(sent[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                  {"app_type", "1"}, {"user_id", "7"}, {"user_name", "王"}, {"user_terminal", "0"}}));
    EXPECT_THAT(w.app.busyTexts(), ElementsAre("正在提交审核资料"));
}

TEST(ProfileForm, DataAddedGoesOnToTheWaitingScreen) {
    // The code is accepted both as a number and as the same digits in text.
    for (const Json& code : {Json(20027), Json("20027")}) {
        SCOPED_TRACE(code.dump());
        SessionWorld w(SessionWorld::newCourier());
        auto form = w.form();
        ASSERT_TRUE(form);
        w.ui.type(form->name, "王五");
        w.ui.tap(form->okBtn);
        w.answer(account_test::kProfile, {{"code", code}, {"msg", "资料已提交"}});
        w.app.advance(platform::kNavigationTransitionDuration);
        auto waiting = w.waiting();
        ASSERT_TRUE(waiting);
        EXPECT_EQ(waiting->noReject(), "1");
        // The waiting screen is pushed, leaving three controllers on the navigation stack.
        EXPECT_EQ(w.ui.navigationStack().size(), 3u);
    }
}

// A refusal shows the platform's "msg" for a second over the form; a transport failure shows the
// request layer's toast and then the same overlay without a text; replies of other shapes show
// what they carry as a message, or nothing.
TEST(ProfileForm, RefusalsAndFailuresKeepTheForm) {
    // Each case gives a reply, or none for a transport failure, and the overlay texts expected
    // over the form.
    struct Case {
        const char* what;
        std::optional<Json> reply;  // none: the request fails
        std::vector<std::string> overlay;
    } cases[] = {
        {"refused", Json{{"code", 20028}, {"msg", "姓名格式不正确"}}, {"姓名格式不正确"}},
        {"transport failure", std::nullopt, {""}},
        {"message of another type", Json{{"code", 20028}, {"msg", 42}}, {"42"}},
        {"null message", Json{{"code", 20028}, {"msg", nullptr}}, {""}},
        {"no object at all", Json::array({20027}), {""}},
        {"data that is text", Json{{"code", "x20027"}, {"data", "20027"}}, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionWorld w(SessionWorld::newCourier());
        auto form = w.form();
        ASSERT_TRUE(form);
        w.ui.type(form->name, "王五");
        w.ui.tap(form->okBtn);
        if (c.reply) {
            w.answer(account_test::kProfile, *c.reply);
        } else {
            w.fail(account_test::kProfile);
            // Only a transport failure adds the request layer's toast.
            EXPECT_THAT(w.app.toastTexts(), ElementsAre("提交审核资料失败"));
        }
        EXPECT_EQ(account_test::overlayTexts(form->view()), c.overlay);
        // The overlay lasts exactly 1 s: it is still there at 0.999 s and gone after 0.001 s plus
        // the fade.
        w.app.advance(0.999);
        EXPECT_EQ(account_test::overlayTexts(form->view()), c.overlay);
        w.app.advance(0.001 + platform::ProgressHUD::kFadeDuration);
        EXPECT_TRUE(account_test::overlayTexts(form->view()).empty());
        // No reply in these cases moves the screen on.
        EXPECT_EQ(w.ui.visibleScreen(), form);
    }
}

TEST(ProfileForm, ReplyAfterTheFormHasGoneShowsNothing) {
    SessionWorld w(SessionWorld::newCourier());
    auto form = w.form();
    ASSERT_TRUE(form);
    form->name->setText("王五");
    // Calling submit directly sends the form without a tap.
    form->submit(form->okBtn);
    // The weak pointer proves the pending reply does not keep the form alive after the pop.
    std::weak_ptr<SubmitMyProfileViewController> gone = form;
    form->navigationController()->popViewControllerAnimated(false);
    form.reset();
    w.app.advance(1);
    ASSERT_FALSE(gone.lock());
    // An accepted code that would otherwise push the waiting screen.
    w.answer(account_test::kProfile, {{"code", 20027}});
    w.app.advance(1);
    EXPECT_FALSE(w.waiting());
}

TEST(Waiting, CallAlertDialsTheWaitingScreensNumber) {
    SessionWorld w(SessionWorld::waitingCourier());
    auto waiting = w.waiting();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->title(), "等待认证");
    EXPECT_FALSE(w.ui.tapBackButton());
    account_test::setServicePhones("400-000-0001", "(400) 000-0002");

    const auto& opened = platform::Application::sharedApplication()->openedURLs();
    // Cancel first, then dial, so exactly one URL is opened.
    for (const char* answer : {"取消", "立即拨打"}) {
        ASSERT_TRUE(w.ui.tap(waiting->callBtn));
        auto alert = std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "联系我们");
        EXPECT_EQ(alert->message(), "是否拨打客服电话？");
        EXPECT_THAT(alert->buttonTitles(), ElementsAre("取消", "立即拨打"));
        w.ui.answerAlert(answer);
    }
    EXPECT_THAT(opened, ElementsAre("tel://400000-0002"));
}

// A fresh login: the push token is cleared on the platform while the courier id is still known,
// then the session goes, and the hall, shown again, asks for a login.
TEST(Waiting, FreshLoginClearsThePushTokenThenTheSessionAndReturnsToTheHall) {
    SessionWorld w(SessionWorld::waitingCourier());
    auto waiting = w.waiting();
    ASSERT_TRUE(waiting);
    auto bar = waiting->navigationController()->navigationBar();
    // Exactly one right bar button, the fresh-login one.
    ASSERT_EQ(bar->rightButtons().size(), 1u);
    EXPECT_EQ(bar->rightButtons()[0]->currentTitle(), "重新登录");
    EXPECT_EQ(bar->rightButtons()[0]->titleLabel()->font(), platform::Font::named("Helvetica-Bold", 14));
    // The count is taken as a baseline because setting up the session may already have sent token
    // requests.
    const auto tokensBefore = w.app.requestsTo(account_test::kPushToken).size();

    ASSERT_TRUE(w.ui.tapRightBarButton());
    auto alert = std::dynamic_pointer_cast<platform::AlertView>(w.ui.visibleAlert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "重新登录");
    EXPECT_EQ(alert->message(),
              "如果我们的客服人员通知您已经通过认证或者您想使用其他账号，可以重新登录来开始使用Tarvolo。");
    EXPECT_THAT(alert->buttonTitles(), ElementsAre("取消", "重登"));
    w.ui.answerAlert("取消");
    // Cancelling keeps the session's user id "7".
    EXPECT_EQ(w.app.session().userID(), "7");

    w.ui.tapRightBarButton();
    w.ui.answerAlert("重登");
    auto tokens = w.app.requestsTo(account_test::kPushToken);
    ASSERT_EQ(tokens.size(), tokensBefore + 1);
    // The clearing request is built before the session goes, which is why it still carries user_id
    // "7" while userID is empty right after.
    EXPECT_EQ(tokens.back().field("user_push_token"), "");
    EXPECT_EQ(tokens.back().field("user_id"), "7");
    EXPECT_FALSE(w.app.session().userID());
    EXPECT_FALSE(w.app.session().userSign());
    EXPECT_FALSE(w.app.session().userData());
    // The sign is also removed from the stored defaults, not only from the session in memory.
    EXPECT_FALSE(w.app.defaults().objectForKey("userSign"));
    EXPECT_TRUE(w.app.requestsTo(testing_support::AppHarness::kLocation).empty()) << "no position is reported";

    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_TRUE(w.ui.visibleScreenAs<LoginViewController>()) << "the hall asks for a login";
    // Two controllers remain once the hall is shown with its login screen.
    EXPECT_EQ(w.ui.navigationStack().size(), 2u);
    // The answer to the token request changes nothing.
    w.answer(account_test::kPushToken, {{"code", 20016}});
    // The session stays empty after the token reply.
    EXPECT_FALSE(w.app.session().userID());
}
