/*
 * Checks that attributed-text ranges count UTF-16 units, and that a text field asks a
 * digit-filtering delegate before every edit, using UIDriver to type, select, paste, press
 * backspace and tap.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing_support::TestProcess;
using testing_support::UIDriver;

namespace {

TEST(AttributedTextTest, ColourRangesCountUtf16UnitsOverChineseText) {
    TestProcess process;
    const Color blue = Color::rgba(0, 122.0 / 255, 1.0);
    // "😀" takes two UTF-16 units, each Chinese character one.
    std::string text = "😀5 单收入 12.5元";
    AttributedString s(text);
    s.addForegroundColor(blue, {0, s.length()});
    TextRange r = rangeOfString(text, "单收入");
    // 2 + 1 + 1 = 4 is where the Chinese text starts, and it is three units long.
    ASSERT_EQ(r, (TextRange{4, 3}));
    s.addForegroundColor(Color::black(), r);

    auto label = std::make_shared<Label>();
    label->setAttributedText(s);
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->colorAtIndex(3), blue);
    EXPECT_EQ(label->colorAtIndex(4), Color::black());
    EXPECT_EQ(label->colorAtIndex(6), Color::black());
    EXPECT_EQ(label->colorAtIndex(7), blue);
    auto runs = s.runs();
    // The three runs are blue 0 to 3, black 4 to 6, and blue from 7 to the end.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].range, (TextRange{4, 3}));
    // A range past the end is cut to the text instead of failing.
    s.addForegroundColor(Color::red(), {10, 100});
    // {10, 100} is clipped so the last run ends exactly at the string's length.
    EXPECT_EQ(s.runs().back().range.location + s.runs().back().range.length, s.length());
}

// A phone-number field that takes digits only, up to 11, as login screens filter.
struct DigitsOnly : TextFieldDelegate {
    std::vector<std::pair<TextRange, std::string>> asked;
    bool textFieldShouldChangeCharactersInRange(const std::shared_ptr<TextField>&, TextRange range,
                                                const std::string& s) override {
        asked.emplace_back(range, s);
        // An empty replacement, which is a deletion, is always allowed.
        if (s.empty()) return true;
        // The location test keeps edits starting before unit 11; find accepts any s that is an
        // unbroken piece of "1234567890", so single digits and "123" pass but "13" does not.
        return range.location < 11 && std::string("1234567890").find(s) != std::string::npos;
    }
};

struct TextFieldTest : ::testing::Test {
    TestProcess process;
    UIDriver ui{process};
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{10, 100, 300, 40});
    std::shared_ptr<DigitsOnly> filter = std::make_shared<DigitsOnly>();

    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(field);
        field->setDelegate(filter);
    }
};

TEST_F(TextFieldTest, TypingAsksTheDelegateForEveryKeyAtTheCaret) {
    // "a" is refused, so type returns false; "a" and "8" are both asked at {2, 0} because the
    // refused key did not move the caret.
    EXPECT_FALSE(ui.type(field, "13a8"));
    EXPECT_EQ(field->text(), "138");
    EXPECT_TRUE(field->isFirstResponder());
    ASSERT_EQ(filter->asked.size(), 4u);
    EXPECT_EQ(filter->asked[2], (std::pair<TextRange, std::string>{{2, 0}, "a"}));
    EXPECT_EQ(filter->asked[3], (std::pair<TextRange, std::string>{{2, 0}, "8"}));
}

TEST_F(TextFieldTest, ReplacingASelectionAndPasting) {
    ui.type(field, "13800138000");
    ui.select(field, {3, 4});
    // Units 3 to 6, "0013", are replaced by "123": "138" + "123" + "8000" gives "1381238000", and
    // the caret lands at 3 + 3 = 6.
    EXPECT_TRUE(ui.paste(field, "123"));
    EXPECT_EQ(field->text(), "1381238000");
    EXPECT_EQ(filter->asked.back(), (std::pair<TextRange, std::string>{{3, 4}, "123"}));
    EXPECT_EQ(field->selectedRange(), (TextRange{6, 0}));
    // A paste that is not one unbroken run of "1234567890" is refused whole.
    EXPECT_FALSE(ui.paste(field, "13"));
    EXPECT_EQ(field->text(), "1381238000");
}

TEST_F(TextFieldTest, BackspaceRemovesAWholeCharacter) {
    // An empty weak pointer removes the filter, so a letter and an emoji can be typed.
    field->setDelegate(std::weak_ptr<TextFieldDelegate>());
    ui.type(field, "a😀");
    // "a" is one unit and the emoji two; one backspace removes both of the emoji's units.
    EXPECT_EQ(utf16Length(field->text()), 3u);
    EXPECT_TRUE(ui.backspace(field));
    EXPECT_EQ(field->text(), "a");
}

TEST_F(TextFieldTest, EndEditingResignsTheFocusInTheSubtree) {
    ui.tap(field);
    ASSERT_TRUE(field->isFirstResponder());
    window->endEditing(true);
    EXPECT_FALSE(field->isFirstResponder());
    // Hidden fields cannot be typed into.
    field->setHidden(true);
    // Typing into a hidden field is refused and reports false.
    EXPECT_FALSE(ui.type(field, "1"));
}

}  // namespace
