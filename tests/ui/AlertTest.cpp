/*
 * Checks the alert queue and action sheets through a delegate that records each callback as a
 * string. Alerts show one at a time in the order they were shown, and each presentation and each
 * dismissal takes its fixed duration on the test clock before the next alert appears. Dismissing
 * in code sends no click or dismiss calls to the delegate. Sheets put their cancel button last and
 * wait in the same queue as alerts, and a visible alert keeps taps from reaching the app's views.
 * Time moves through process.advance or through ui.answerAlert, which waits out the dismissal it
 * starts.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing_support::TestProcess;
using testing_support::UIDriver;

namespace {

// Keeps two logs. calls holds clicks and final dismissals, so its order shows a click coming
// before its own dismissal. phases holds the four showing and going steps, with the did-dismiss
// step written to both logs.
struct Recorder : AlertViewDelegate, ActionSheetDelegate {
    std::vector<std::string> calls;
    void alertViewClickedButtonAtIndex(const std::shared_ptr<AlertView>& a, long i) override {
        calls.push_back(a->title() + " clicked " + std::to_string(i));
    }
    std::vector<std::string> phases;  // the four calls around showing and going
    void willPresentAlertView(const std::shared_ptr<AlertView>& a) override {
        phases.push_back(a->title() + " will present");
    }
    void didPresentAlertView(const std::shared_ptr<AlertView>& a) override {
        phases.push_back(a->title() + " did present");
    }
    void alertViewWillDismissWithButtonIndex(const std::shared_ptr<AlertView>& a, long) override {
        phases.push_back(a->title() + " will dismiss");
    }
    void alertViewDidDismissWithButtonIndex(const std::shared_ptr<AlertView>& a, long i) override {
        calls.push_back(a->title() + " dismissed " + std::to_string(i));
        phases.push_back(a->title() + " did dismiss");
    }
    void actionSheetClickedButtonAtIndex(const std::shared_ptr<ActionSheet>& s, long i) override {
        // The entry pairs the index with the title looked up at that index, so a check covers both
        // at once.
        calls.push_back(s->title() + " sheet " + std::to_string(i) + " " + s->buttonTitleAtIndex(i));
    }
};

struct AlertTest : ::testing::Test {
    TestProcess process;
    UIDriver ui{process};
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();

    // Every alert has the cancel title at index 0 and one other button at index 1, as "first
    // clicked 1" shows after the other title is answered. All of them report to the fixture's
    // single Recorder.
    std::shared_ptr<AlertView> alert(const std::string& title) {
        return std::make_shared<AlertView>(title, "", delegate, "取消", std::vector<std::string>{"确定"});
    }
};

TEST_F(AlertTest, AlertsShowOneAtATimeFirstInFirstOut) {
    auto first = alert("first"), second = alert("second");
    first->show();
    second->show();
    EXPECT_EQ(ui.visibleAlert(), first);
    EXPECT_TRUE(second->isQueued());
    EXPECT_FALSE(second->isVisible());

    ASSERT_TRUE(ui.answerAlert("确定"));
    EXPECT_EQ(ui.visibleAlert(), second);
    ASSERT_TRUE(ui.answerAlert("取消"));
    EXPECT_EQ(ui.visibleAlert(), nullptr);
    // answerAlert waits out each dismissal, so the first alert's click and dismiss are both logged
    // before the second alert's.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"first clicked 1", "first dismissed 1", "second clicked 0",
                                                         "second dismissed 0"}));
    // With the queue empty there is no button to tap, so false is returned.
    EXPECT_FALSE(ui.answerAlert("确定"));
}

TEST_F(AlertTest, TheNextAlertComesOnlyAfterThePreviousHasGoneAndBothTakeTheirTime) {
    using Phases = std::vector<std::string>;
    auto a = alert("a"), b = alert("b");
    a->show();
    b->show();
    EXPECT_EQ(delegate->phases, (Phases{"a will present"}));
    // 0.01 short of kPresentDuration the did-present call has not come yet; the next advance of
    // 0.01 crosses the end.
    process.advance(QueuedAlert::kPresentDuration - 0.01);
    EXPECT_EQ(delegate->phases, (Phases{"a will present"}));
    process.advance(0.01);
    EXPECT_EQ(delegate->phases, (Phases{"a will present", "a did present"}));

    a->tapButtonAtIndex(1);
    a->tapButtonAtIndex(0);  // going already: a second tap does nothing
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"a clicked 1"}));
    EXPECT_EQ(ui.visibleAlert(), a);
    EXPECT_FALSE(ui.answerAlert("确定")) << "an alert on its way out takes no answer";
    // will-dismiss is logged at the tap. When kDismissDuration ends, a's did-dismiss is logged and
    // b's will-present follows it in the same advance.
    process.advance(QueuedAlert::kDismissDuration - 0.01);
    EXPECT_EQ(delegate->phases.back(), "a will dismiss");
    process.advance(0.01);
    EXPECT_EQ(delegate->phases,
              (Phases{"a will present", "a did present", "a will dismiss", "a did dismiss", "b will present"}));
    EXPECT_EQ(ui.visibleAlert(), b);
}

TEST_F(AlertTest, DismissingInCodeTellsTheDelegateNothing) {
    auto a = alert("a"), b = alert("b");
    // The tag lets QueuedAlert::alertWithTag find this alert in the queue.
    a->setTag(785);
    a->show();
    b->show();
    ASSERT_EQ(QueuedAlert::alertWithTag(785), a);
    a->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(ui.visibleAlert(), a) << "an animated dismissal takes its time";
    process.advance(QueuedAlert::kDismissDuration);
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(ui.visibleAlert(), b);
    // A waiting alert dismissed in code never shows.
    auto c = alert("c");
    c->show();
    // c waits behind b and is dismissed without animation, so answering b leaves nothing to show.
    c->dismissWithClickedButtonIndex(0, false);
    ui.answerAlert("确定");
    EXPECT_EQ(ui.visibleAlert(), nullptr);
}

TEST_F(AlertTest, SheetsKeepThePlatformButtonOrderAndQueueWithAlerts) {
    auto sheet = std::make_shared<ActionSheet>("nav", delegate, "取消", std::nullopt,
                                               std::vector<std::string>{"高德地图", "百度地图"});
    // The new title is appended at index 2 after the two others, and the cancel button moves
    // behind it to index 3.
    EXPECT_EQ(sheet->addButtonWithTitle("苹果地图"), 2);
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"高德地图", "百度地图", "苹果地图", "取消"}));
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    auto a = alert("a");
    a->show();
    sheet->show();
    // The sheet waits behind a, so answering a's cancel brings the sheet forward.
    ui.answerAlert("取消");
    ASSERT_TRUE(ui.answerAlert("百度地图"));
    EXPECT_EQ(delegate->calls.back(), "nav sheet 1 百度地图");
}

TEST_F(AlertTest, AnAlertOnScreenKeepsTouchesFromTheApp) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto button = std::make_shared<Button>(Rect{10, 100, 100, 40});
    int taps = 0;
    button->addAction(nullptr, "count", [&](const std::shared_ptr<Control>&) { ++taps; }, ControlEventTouchUpInside);
    window->addSubview(button);
    alert("busy")->show();
    // The alert covers the window, so the hit test misses the button; after the alert is answered
    // the tap reaches it and the count is 1.
    EXPECT_FALSE(ui.tap(button));
    ui.answerAlert("取消");
    EXPECT_TRUE(ui.tap(button));
    EXPECT_EQ(taps, 1);
}

}  // namespace
