// The sign-in screen over the hall, as its opener will push it: what it reads from the session's
// sign-in record, and the sign-in request with its answers.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "account/DateButton.h"
#include "account/Dovrinel.h"
#include "account/SignViewController.h"
#include "orders/StartViewController.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "tests/support/AppHarness.h"

using platform::Json;
using testing::ElementsAre;
using testing_support::AppHarness;

namespace {

// The sign-in request's path, used to find, answer or fail it in the harness.
constexpr const char* kSignIn = "/Users/User/signin";
// 2025-01-14 10:20 in Shanghai, a Tuesday.
constexpr std::int64_t kLogin = 1736821200;

// A harness with approvedHall set and a sign-in screen pushed over the hall.
struct SignWorld {
    AppHarness app{{.approvedHall = true}};
    std::shared_ptr<SignViewController> screen;

    // The screen pushed over the hall with this record in the session (none: no record).
    void open(std::optional<Json> record) {
        // The record goes into the session before the screen is created and pushed, so the screen
        // reads this record.
        UserInformationManager::shardUIManager()->setUserSignData(std::move(record));
        screen = std::make_shared<SignViewController>();
        app.centerNav()->pushViewController(screen, false);
        // settle lets the push and the screen's loading finish before any check.
        app.settle();
    }
    // Day numbers, parsed from the titles, of the calendar cells that are in the view and have the
    // selected background colour.
    std::vector<int> markedDays() const {
        std::vector<int> days;
        for (const auto& cell : screen->calendar->dateButtons())
            if (cell->superview() && cell->backgroundColor() == screen->calendar->selectedDateBackgroundColor)
                days.push_back(std::stoi(cell->currentTitle()));
        return days;
    }
    // Label texts of the progress overlays over the screen that are still showing.
    std::vector<std::string> overlays() const {
        std::vector<std::string> texts;
        for (const auto& hud : platform::ProgressHUD::allHUDsForView(screen->view()))
            if (hud->isShowing()) texts.push_back(hud->labelText());
        return texts;
    }
    // Taps the sign button by its tag and fails the test if the tap is not taken.
    void tapSign() { ASSERT_TRUE(app.ui.tapTag(SignViewController::kSignButtonTag)); }
};

}  // namespace

TEST(SignIn, TheRecordMarksItsDaysAndShowsTheLastLoginAndTheCount) {
    SignWorld w;
    // sign_date is a comma-separated list; login_data is seconds since the epoch; sign_count is
    // shown as the text it is.
    w.open(Json{{"sign_date", "2025-01-05,2024-12-12"}, {"login_data", kLogin}, {"sign_count", "2"}});
    EXPECT_EQ(w.screen->title(), "签到");
    EXPECT_TRUE(w.screen->navigationItem().hidesBackButton());
    // Both dates are marked by day number alone, even though they come from different months and
    // years.
    EXPECT_THAT(w.markedDays(), ElementsAre(5, 12)) << "the days of any month, in the month shown";
    EXPECT_EQ(w.screen->dateLable->text(), "2025年1月14日  星期二");
    EXPECT_EQ(w.screen->daysLable->text(), "2");
    EXPECT_EQ(w.screen->calendar->frame().origin, (platform::Point{20, 140}));
    // The calendar is placed at (20, 140) and its weeks start on day 2.
    EXPECT_EQ(w.screen->calendar->calendarStartDay(), 2);
}

TEST(SignIn, WithoutARecordTheDateLineIsTheFirstDayOf1970) {
    SignWorld w;
    w.open(std::nullopt);
    EXPECT_TRUE(w.markedDays().empty());
    // With no record the date line formats time 0, and the count is empty.
    EXPECT_EQ(w.screen->dateLable->text(), "1970年1月1日  星期四");
    EXPECT_EQ(w.screen->daysLable->text(), "");
}

TEST(SignIn, ValuesOfOtherKindsMarkNothingAndShowEmptyTexts) {
    struct Case {
        const char* what;
        Json record;
        std::vector<int> marked;
        std::string dateLine;
        std::string count;
    };
    const std::string epoch = "1970年1月1日  星期四";
    const std::string login = "2025年1月14日  星期二";
    // A null or list login_data gives an empty date line, while a missing one or unparsable text
    // ("abc") gives time 0. A number or digit text formats as the login date. Only text sign_date
    // and sign_count are read.
    for (const Case& c : {
             Case{"nulls", {{"sign_date", nullptr}, {"login_data", nullptr}, {"sign_count", nullptr}}, {}, "", ""},
             Case{"numbers", {{"sign_date", 20250105}, {"login_data", kLogin}, {"sign_count", 2}}, {}, login, ""},
             Case{"lists", {{"sign_date", Json::array({"2025-01-05"})}, {"login_data", Json::array()}}, {}, "", ""},
             Case{"texts", {{"sign_date", "2025-01-05"}, {"login_data", "1736821200"}}, {5}, login, ""},
             Case{"other separators and short items",
                  {{"sign_date", "2025/01/07,2025-1-8,12,,2025-01-09;2025-01-10, 2025-01-20 "}, {"login_data", "abc"}},
                  {20},
                  epoch,
                  ""},
             Case{"an empty record", Json::object(), {}, epoch, ""},
         }) {
        SCOPED_TRACE(c.what);
        SignWorld w;
        w.open(c.record);
        EXPECT_EQ(w.markedDays(), c.marked);
        EXPECT_EQ(w.screen->dateLable->text(), c.dateLine);
        EXPECT_EQ(w.screen->daysLable->text(), c.count);
    }
}

TEST(SignIn, AnAcceptedSignInShowsTheMessageAndClosesASecondLater) {
    SignWorld w;
    w.open(Json::object());
    w.tapSign();
    auto sent = w.app.requestsTo(kSignIn);
    ASSERT_EQ(sent.size(), 1u);
    // The request carries the session's user_id "7" and app_type "1".
    EXPECT_EQ(sent[0].field("user_id"), "7");
    EXPECT_EQ(sent[0].field("app_type"), "1");
    EXPECT_THAT(w.app.busyTexts(), ElementsAre("正在签到"));
    // status 1 is what closes the screen; the msg is shown as the overlay.
    w.app.answer(kSignIn, {{"code", 10006}, {"status", 1}, {"msg", "签到成功"}});
    EXPECT_THAT(w.overlays(), ElementsAre("签到成功"));
    EXPECT_TRUE(w.app.toastTexts().empty()) << "a code whose message ends in ! shows no failure";
    // The screen is still there just before kCloseDelay and has been popped once the delay and the
    // transition have passed.
    w.app.advance(SignViewController::kCloseDelay - 0.05);
    EXPECT_EQ(w.app.ui.visibleScreen(), w.screen);
    w.app.advance(0.05 + platform::kNavigationTransitionDuration);
    EXPECT_TRUE(w.app.ui.visibleScreenAs<StartViewController>());
}

TEST(SignIn, ARefusalOrAFailedRequestShowsTheMessageAndStays) {
    for (bool transportFails : {false, true}) {
        SCOPED_TRACE(transportFails);
        SignWorld w;
        w.open(Json::object());
        w.tapSign();
        // The reply is given through the HTTP double directly, so the harness's settle has to run
        // it.
        auto id = w.app.http->findPending(kSignIn);
        ASSERT_TRUE(id);
        if (transportFails)
            w.app.http->fail(*id);
        else
            w.app.http->replyJson(*id, {{"code", 10007}, {"status", 0}, {"msg", "今天已经签到过了"}});
        w.app.settle();
        // A transport failure shows an empty overlay; a refusal shows its msg. Both add the
        // failure toast.
        EXPECT_THAT(w.overlays(), ElementsAre(transportFails ? "" : "今天已经签到过了"));
        EXPECT_THAT(w.app.toastTexts(), ElementsAre("签到失败"));
        // After 3 s the overlay is gone and the screen stays.
        w.app.advance(3);
        EXPECT_EQ(w.app.ui.visibleScreen(), w.screen);
        EXPECT_TRUE(w.overlays().empty());
    }
}

TEST(SignIn, RepliesOfOtherKindsShowAnEmptyMessageAndCloseOnlyOnStatusOne) {
    struct Case {
        const char* what;
        Json reply;
        const char* shown;
        bool closes;
    };
    // The text status "1" closes the screen just like the number; null and list statuses do not.
    // Non-text messages show as empty.
    for (const Case& c : {Case{"a number for the message, a text for the status", {{"msg", 5}, {"status", "1"}}, "", true},
                          Case{"nulls", {{"msg", nullptr}, {"status", nullptr}}, "", false},
                          Case{"lists", {{"msg", Json::array({"签到成功"})}, {"status", Json::array({1})}}, "", false},
                          Case{"not an object", Json::array({1, 2}), "", false}}) {
        SCOPED_TRACE(c.what);
        SignWorld w;
        w.open(Json::object());
        w.tapSign();
        w.app.answer(kSignIn, c.reply);
        EXPECT_THAT(w.overlays(), ElementsAre(c.shown));
        w.app.advance(SignViewController::kCloseDelay + platform::kNavigationTransitionDuration);
        EXPECT_EQ(w.app.ui.visibleScreen() != w.screen, c.closes);
    }
}

TEST(SignIn, AReplyAfterTheScreenHasGoneChangesNothing) {
    SignWorld w;
    w.open(Json{{"sign_count", "3"}});
    w.tapSign();
    // The screen is popped before the test drops its reference, so the app holds nothing of it.
    w.app.centerNav()->popViewControllerAnimated(false);
    std::weak_ptr<SignViewController> gone = w.screen;
    w.screen.reset();
    w.app.settle();
    EXPECT_TRUE(gone.expired());
    w.app.answer(kSignIn, {{"code", 10006}, {"status", 1}, {"msg", "签到成功"}});
    w.app.advance(2);
    EXPECT_TRUE(w.app.ui.visibleScreenAs<StartViewController>());
    // The session's sign-in record is left as it was opened.
    EXPECT_EQ(UserInformationManager::shardUIManager()->userSignData(), (Json{{"sign_count", "3"}}));
}

TEST(SignIn, WhatCameOverTheScreenStaysWhenItWouldClose) {
    SignWorld w;
    w.open(Json::object());
    w.tapSign();
    w.app.answer(kSignIn, {{"code", 10006}, {"status", 1}, {"msg", "签到成功"}});
    // Another screen is pushed over the sign-in screen before the close delay ends.
    auto above = std::make_shared<platform::ViewController>();
    w.app.centerNav()->pushViewController(above, false);
    w.app.advance(2);
    // Closing does not pop the screen that came over it.
    EXPECT_EQ(w.app.ui.visibleScreen(), above);
}
