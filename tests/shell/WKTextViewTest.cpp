/*
 * Tests a text view with a placeholder: while empty it shows the placeholder as its text in light
 * grey, beginning an edit clears it to empty black text, and ending with nothing typed brings the
 * placeholder back. The views come from a registered nib, so they go through the same build and
 * wake steps as on a screen, and a Listener records the text seen at each begin and end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Nib.h"
#include "tests/support/TestProcess.h"
#include "widgets/WKTextView.h"

using platform::Color;

namespace {

constexpr const char* kHint = "您可以在上方选择或直接输入您要投诉的内容，我们的客服会在工作时间与您联系。(选填)";

// A text view as a screen's nib makes it: built, then woken.
std::shared_ptr<WKTextView> fromNib() {
    // The nib is registered once per process; later calls load from the same registration.
    if (!platform::Nib::exists("ShellTestTextView"))
        platform::Nib::registerNib("ShellTestTextView", [](const std::shared_ptr<void>&) {
            return std::vector<std::shared_ptr<platform::View>>{std::make_shared<WKTextView>(platform::Rect(10, 80, 300, 120))};
        });
    return platform::Nib::loadFirst<WKTextView>("ShellTestTextView");
}

struct Listener : WKTextViewDelegate {
    std::vector<std::string> calls;
    void WKTextViewDidBeginEditing(const std::shared_ptr<WKTextView>& v) override { calls.push_back("begin:" + v->text()); }
    void WKTextViewDidEndEditing(const std::shared_ptr<WKTextView>& v) override { calls.push_back("end:" + v->text()); }
};

}  // namespace

TEST(WKTextView, PlaceholderShowsInLightGreyOnlyWhileEmpty) {
    testing_support::TestProcess app;
    auto empty = fromNib();
    empty->setPlaceholder(kHint);
    // The placeholder is held in the text itself, so text() returns the hint while the view is
    // empty.
    EXPECT_EQ(empty->text(), kHint);
    EXPECT_EQ(empty->textColor(), Color::lightGray());

    auto typed = fromNib();
    typed->setText("电话打不通");
    typed->setTextColor(Color::black());
    // Set after typing, the placeholder is only recorded; the typed text and its colour stay.
    typed->setPlaceholder(kHint);
    EXPECT_EQ(typed->text(), "电话打不通");
    EXPECT_EQ(typed->textColor(), Color::black());
    EXPECT_EQ(typed->placeholder(), kHint);
}

TEST(WKTextView, EditingClearsTheTextAndAnEmptyEndBringsThePlaceholderBack) {
    testing_support::TestProcess app;
    auto view = fromNib();
    auto listener = std::make_shared<Listener>();
    view->setWkdelegate(listener);
    view->setPlaceholder(kHint);

    ASSERT_TRUE(view->becomeFirstResponder());
    // Beginning an edit empties the text and turns it black before the delegate is told, hence a
    // bare begin: in the calls.
    EXPECT_EQ(view->text(), "");
    EXPECT_EQ(view->textColor(), Color::black());
    ASSERT_TRUE(view->resignFirstResponder());
    EXPECT_EQ(view->text(), kHint);
    EXPECT_EQ(view->textColor(), Color::lightGray());

    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText("商家态度差");
    ASSERT_TRUE(view->resignFirstResponder());
    EXPECT_EQ(view->text(), "商家态度差");
    EXPECT_EQ(view->textColor(), Color::black());

    // A new edit starts from nothing, even over typed text.
    ASSERT_TRUE(view->becomeFirstResponder());
    // Typed text is cleared too, so ending straight away brings the placeholder back.
    EXPECT_EQ(view->text(), "");
    view->resignFirstResponder();

    // Each end reports the text after the placeholder rule has run, so an empty end shows the
    // hint.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"begin:", std::string("end:") + kHint, "begin:",
                                                          "end:商家态度差", "begin:", std::string("end:") + kHint}));
}

TEST(WKTextView, WorksWithoutADelegateAndForgetsOneThatWent) {
    testing_support::TestProcess app;
    auto view = fromNib();
    view->setPlaceholder(kHint);
    ASSERT_TRUE(view->becomeFirstResponder());
    view->resignFirstResponder();
    EXPECT_EQ(view->text(), kHint);

    auto listener = std::make_shared<Listener>();
    view->setWkdelegate(listener);
    listener.reset();
    ASSERT_TRUE(view->becomeFirstResponder());
    view->resignFirstResponder();
    // The getter gives null once the listener is gone, and begin and end still run without it.
    EXPECT_EQ(view->wkdelegate(), nullptr);
}
