// Feedback: an empty line refused by both ways of sending, the server's answer shown, the line
// emptied only once the server took it, and replies it cannot read.
#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/Button.h"
#include "tests/info/InfoWorld.h"

using info_test::InfoWorld;
using platform::Json;
using Strings = std::vector<std::string>;

namespace {

// Opens the feedback page at construction; send() types into the content field and taps submit,
// aborting the test at once if either step cannot be done.
struct FeedbackWorld : InfoWorld {
    std::shared_ptr<FeedbackViewController> page = openFeedback();

    // The page's own toasts, and the request layer's over the window.
    Strings pageToasts() const { return toastsOn(page->view()); }
    void send(const std::string& text) {
        ASSERT_TRUE(ui.type(page->content, text));
        ASSERT_TRUE(ui.tap(page->submitBtn));
    }
};

TEST(Feedback, AnEmptyLineIsRefusedByTheButtonAndByTheReturnKey) {
    FeedbackWorld w;
    ASSERT_TRUE(w.page);
    EXPECT_EQ(w.page->title(), "用户反馈");
    ASSERT_TRUE(w.ui.tap(w.page->submitBtn));
    EXPECT_EQ(w.pageToasts(), Strings{"内容不能为空"});
    // The empty-line toast lasts about one second: still there at 0.99 s, gone by 1.01 s; the
    // extra 0.5 s lets the page settle before the return-key check.
    w.app.advance(0.99);
    EXPECT_EQ(w.pageToasts().size(), 1u);
    w.app.advance(0.02);
    EXPECT_TRUE(w.pageToasts().empty());
    w.app.advance(0.5);

    ASSERT_TRUE(w.ui.tap(w.page->content));
    ASSERT_TRUE(w.page->content->isFirstResponder());
    // Return on an empty line resigns the keyboard and shows the same toast; neither way sends
    // anything to the feedback path.
    w.ui.pressReturn(w.page->content);
    EXPECT_FALSE(w.page->content->isFirstResponder()) << "the keyboard closes";
    EXPECT_EQ(w.pageToasts(), Strings{"内容不能为空"});
    EXPECT_TRUE(w.app.requestsTo(InfoWorld::kFeedback).empty());
}

TEST(Feedback, TheServersAnswerShowsAndOnlyStatusOneEmptiesTheLine) {
    FeedbackWorld w;
    // Two spaces count as content: they are sent unchanged with the user id, and a busy text shows
    // while the request is pending.
    w.send("  ");
    auto sent = w.app.requestsTo(InfoWorld::kFeedback);
    ASSERT_EQ(sent.size(), 1u) << "spaces are text";
    EXPECT_EQ(sent[0].field("content"), "  ");
    EXPECT_EQ(sent[0].field("user_id"), "7");
    EXPECT_EQ(w.app.busyTexts(), Strings{"正在提交"});
    // A status of 0 shows the server's msg on the page, the request layer adds its own failure
    // toast for code 20019 over the window, and the line is kept.
    w.app.answer(InfoWorld::kFeedback, {{"code", 20019}, {"msg", "反馈内容太短"}, {"status", 0}});
    EXPECT_EQ(w.pageToasts(), Strings{"反馈内容太短"});
    EXPECT_EQ(w.app.toastTexts(), Strings{"提交失败"}) << "the request layer's own, for this code";
    EXPECT_EQ(w.page->content->text(), "  ") << "kept for another try";
    w.app.advance(1.5);

    // Touching the page closes the keyboard; the return key sends.
    ASSERT_TRUE(w.ui.type(w.page->content, "配送地址不准"));
    // Tapping outside the field ends editing; return still submits afterwards, sending the kept
    // spaces followed by the new text.
    w.ui.tapAt({160, 400});
    EXPECT_FALSE(w.page->content->isFirstResponder());
    w.ui.pressReturn(w.page->content);
    EXPECT_EQ(w.app.requestsTo(InfoWorld::kFeedback).back().field("content"), "  配送地址不准");
    // Status 1 shows the server's msg, adds no request-layer toast for code 20018, and empties the
    // line.
    w.app.answer(InfoWorld::kFeedback, {{"code", 20018}, {"msg", "反馈成功，感谢您的意见"}, {"status", 1}});
    EXPECT_EQ(w.pageToasts(), Strings{"反馈成功，感谢您的意见"});
    EXPECT_TRUE(w.app.toastTexts().empty());
    EXPECT_EQ(w.page->content->text(), "");

    w.app.advance(1.5);
    // Back closes the page at once: the menu has no presented controller straight after the tap.
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    EXPECT_FALSE(w.menu()->presentedViewController()) << "closed at once";
}

// Each case uses a fresh world: a msg that is a string or number is shown as text and anything
// else as an empty toast, and only status 1 or the text "1" empties the line.
TEST(Feedback, RepliesOfOtherKindsShowWhatTheyCanAndKeepTheLineUnlessStatusIsOne) {
    const struct {
        const char* what;
        std::optional<Json> reply;
        Strings toasts;
        bool cleared;
    } cases[] = {
        {"msg a number, status a text", Json{{"code", 20018}, {"msg", 20018}, {"status", "1"}}, {"20018"}, true},
        {"msg null", Json{{"code", 20018}, {"msg", nullptr}, {"status", 1}}, {""}, true},
        {"msg a list, status a list",
         Json{{"code", 20018}, {"msg", Json::array({"x"})}, {"status", Json::array({1})}},
         {""},
         false},
        {"no status", Json{{"code", 20018}, {"msg", "好"}}, {"好"}, false},
        {"not an object", Json::array({1}), {""}, false},
        {"failure", std::nullopt, {""}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FeedbackWorld w;
        w.send("意见");
        if (c.reply) w.app.answer(InfoWorld::kFeedback, *c.reply);
        else w.app.http->fail(*w.app.http->findPending(InfoWorld::kFeedback)), w.app.advance(0);
        EXPECT_EQ(w.pageToasts(), c.toasts);
        EXPECT_EQ(w.page->content->text(), c.cleared ? "" : "意见");
    }
}

// The page is released while its request is pending; the expired weak pointer proves it was
// destroyed, so the late reply can raise only the request layer's toast and no HUD with the
// server's msg.
TEST(Feedback, AnAnswerAfterThePageClosedShowsNothing) {
    FeedbackWorld w;
    w.send("意见");
    std::weak_ptr<FeedbackViewController> weak = w.page;
    w.page.reset();
    w.networkFlap();
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(0.1);
    EXPECT_TRUE(weak.expired());
    w.app.answer(InfoWorld::kFeedback, {{"code", 20019}, {"msg", "反馈失败"}, {"status", 0}});
    EXPECT_EQ(w.app.toastTexts(), Strings{"提交失败"}) << "only the request layer's";
    EXPECT_FALSE(w.ui.isShowingHUD("反馈失败"));
}

}  // namespace
