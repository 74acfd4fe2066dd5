/*
 * Tests the scrolling tab bar with a delegate that records selections and a text measurer that
 * makes every character 10 points wide. A tab is as wide as its title plus twice unitPadding. Tabs
 * that fit can be centred inside the bar. Wider content scrolls so that the selected tab moves
 * toward the middle, and the hint images show whether more content lies off either edge. Further
 * tests cover the selection and colour rules, the optional slider under the selected tab, tab
 * edges, tapping and empty lists.
 */
#include "widgets/ICNavigationBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

namespace {

using platform::Color;
using platform::Rect;

struct RecordingDelegate : ICNavigationBarDelegate {
    void navigationBarItemSelected(std::int32_t index, ICNavigationBar&) override { selections.push_back(index); }
    std::vector<std::int32_t> selections;
};

class ICNavigationBarTest : public ::testing::Test {
protected:
    ICNavigationBarTest() {
        // Every character 10 points wide, so tab widths are easy to read: "ABCD" is 40 + 2 x 8.
        platform::TextMeasure::setMeasurer([](const std::string& text, const platform::Font& font, double, int) {
            // The width counts UTF-16 units and the height comes from the font, so tab sizes
            // depend only on title length.
            return platform::Size{10.0 * platform::utf16Length(text), font.lineHeight()};
        });
    }

    static std::vector<std::shared_ptr<ICNavigationItem>> items(std::vector<std::string> titles) {
        std::vector<std::shared_ptr<ICNavigationItem>> list;
        for (auto& title : titles) {
            auto item = std::make_shared<ICNavigationItem>();
            item->title = title;
            // A start value of -7 lets the tests see setItems write each item's position into
            // index.
            item->index = -7;
            list.push_back(item);
        }
        return list;
    }

    std::shared_ptr<ICNavigationBar> makeBar(Rect frame, bool autoCenter) {
        auto bar = ICNavigationBar::create(frame, autoCenter);
        // The delegate is set before any items, so the selection of tab 0 made during setItems is
        // recorded.
        bar->setDelegate(delegate);
        return bar;
    }

    testing_support::TestProcess app;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    const platform::Font font = platform::Font::systemFont(14);
};

TEST_F(ICNavigationBarTest, StartsWithItsPartsInOrder) {
    auto bar = makeBar({0, 0, 320, 40}, true);
    const std::vector<std::shared_ptr<platform::View>> order = {
        bar->navigationBarBG(), bar->navigationBarScrollView(), bar->navigationBarLeftHintImageView(),
        bar->navigationBarRightHintImageView(), bar->navigationBarFG()};
    // The order of subviews is back to front, with the foreground view last.
    EXPECT_EQ(bar->subviews(), order);
    for (const auto& part : order) EXPECT_EQ(part->superview(), bar);
    const auto& area = bar->navigationBarScrollView();
    EXPECT_EQ(area->frame(), (Rect{0, 0, 320, 40}));
    EXPECT_FALSE(area->showsHorizontalScrollIndicator());
    // The bar is its own scroll delegate, which is how scrolling by hand reaches the hint images.
    EXPECT_EQ(area->scrollDelegate().lock(), bar);
    EXPECT_EQ(bar->navigationBarLeftHintImageView()->frame(), (Rect{0, 0, 15, 40}));
    // The right hint sits at 320 − 15 = 305, the default hint width from the right edge.
    EXPECT_EQ(bar->navigationBarRightHintImageView()->frame(), (Rect{305, 0, 15, 40}));
    // No slider exists until setSliderEnable is called.
    EXPECT_FALSE(bar->navigationBarSlider());
    EXPECT_TRUE(bar->autoCenterEnable());
    EXPECT_EQ(bar->unitPadding(), 8.0f);
    EXPECT_EQ(bar->hintWidth(), 15.0f);
}

TEST_F(ICNavigationBarTest, TabsThatFitAreCentredAndTheFirstIsSelected) {
    const struct {
        float sideX, sideY;
        bool centre;
        Rect area;
        Rect background;
    } cases[] = {
        {0, 0, true, {106, 0, 108, 40}, {0, 0, 108, 40}},
        {0, 0, false, {0, 0, 108, 40}, {0, 0, 108, 40}},
        {10, 5, true, {106, 5, 108, 30}, {0, 5, 128, 30}},
    };
    for (const auto& c : cases) {
        auto bar = makeBar({0, 0, 320, 40}, false);
        bar->setSideXPadding(c.sideX);
        bar->setSideYPadding(c.sideY);
        bar->setArranageCenter(c.centre);
        delegate->selections.clear();
        const auto list = items({"AB", "CD", "EF"});
        // Each "AB" tab is 20 + 16 = 36 points, so the three tabs take 108. Centred, the area
        // starts at (320 − 108) / 2 = 106. The side Y padding takes 5 off the top and bottom,
        // leaving a height of 30. The background is 108 + 2 × 10 = 128 wide.
        bar->setItems(list, font, Color::blue());

        EXPECT_EQ(bar->navigationBarScrollView()->frame(), c.area);
        EXPECT_EQ(bar->navigationBarBG()->frame(), c.background);
        EXPECT_EQ(bar->navigationBarFG()->frame(), c.background);
        EXPECT_EQ(bar->navigationBarScrollView()->contentSize(), (platform::Size{108, c.area.height()}));
        ASSERT_EQ(bar->navigationBarButtons().size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bar->navigationBarButtons()[i]->frame(), (Rect{36.0 * i, 0, 36, c.area.height()}));
            // setItems overwrote the -7 with each item's position.
            EXPECT_EQ(list[i]->index, i);
        }
        EXPECT_EQ(bar->navigationBarItems(), list);
        EXPECT_EQ(bar->currentIndex(), 0);
        EXPECT_EQ(delegate->selections, (std::vector<std::int32_t>{0}));
        // Both hints stay at 0 because all 108 points of content are visible.
        EXPECT_EQ(bar->navigationBarLeftHintImageView()->alpha(), 0.0);
        EXPECT_EQ(bar->navigationBarRightHintImageView()->alpha(), 0.0);
    }

    auto bar = makeBar({0, 0, 320, 40}, false);
    bar->setArranageCenter(true);
    bar->setItems(items({"AB", "CD", "EF"}), font, std::nullopt);
    bar->layoutForOrientation({0, 0, 320, 40});
    // After layoutForOrientation the area again fills the whole bar, and scrolling is off because
    // the content fits.
    EXPECT_EQ(bar->navigationBarScrollView()->frame(), (Rect{0, 0, 320, 40}));
    EXPECT_FALSE(bar->navigationBarScrollView()->isScrollEnabled());
}

TEST_F(ICNavigationBarTest, WideTabsScrollAndTheSelectedOneMovesTowardsTheMiddle) {
    auto bar = makeBar({0, 0, 100, 40}, true);
    // Each "ABCD" tab is 40 + 16 = 56 points wide.
    bar->setItems(items({"ABCD", "ABCD", "ABCD", "ABCD", "ABCD"}), font, std::nullopt);  // 5 x 56 = 280
    const auto& area = bar->navigationBarScrollView();
    EXPECT_EQ(area->frame(), (Rect{0, 0, 100, 40}));
    EXPECT_EQ(area->contentSize().width, 280);
    EXPECT_EQ(bar->navigationBarLeftHintImageView()->alpha(), 0.0);
    // At offset 0, only the right hint shows, because content lies only beyond the right edge.
    EXPECT_EQ(bar->navigationBarRightHintImageView()->alpha(), 1.0);

    const struct {
        float index;
        double offset;
        double leftHint, rightHint;
    } steps[] = {
        {2, 90, 1, 1},    // middle of tab 2 (140) brought to the middle (50)
        {4, 180, 1, 0},   // the last: content width less the area's
        {0, 0, 0, 1},     // back to the start
        {1.7f, 34, 1, 1}, // a fraction is cut: tab 1, middle 84
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.index);
        // The offset is the middle of the tab less half the area, clamped to 0..180. For tab 4,
        // 252 − 50 = 202 is clamped to 280 − 100 = 180.
        bar->setCurrentIndex(s.index, false);
        EXPECT_EQ(area->contentOffset(), (platform::Point{s.offset, 0}));
        EXPECT_EQ(bar->navigationBarLeftHintImageView()->alpha(), s.leftHint);
        EXPECT_EQ(bar->navigationBarRightHintImageView()->alpha(), s.rightHint);
    }
    // Each step is reported once after the initial 0 from setItems, and 1.7 is reported as 1.
    EXPECT_EQ(delegate->selections, (std::vector<std::int32_t>{0, 2, 4, 0, 1}));
}

TEST_F(ICNavigationBarTest, OnlyANewValidTabIsSelected) {
    auto bar = makeBar({0, 0, 320, 40}, false);
    bar->setItems(items({"A", "B", "C"}), font, std::nullopt);
    // 0 is already current, and the other values lie outside 0..2, so none of them is reported.
    for (float index : {0.0f, -1.0f, -3.0f, 3.0f, 7.5f}) bar->setCurrentIndex(index, true);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(delegate->selections, (std::vector<std::int32_t>{0}));
    bar->setCurrentIndex(-0.5f, false);  // compared before it is cut to 0, so tab 0 is chosen again
    EXPECT_EQ(delegate->selections, (std::vector<std::int32_t>{0, 0}));
}

TEST_F(ICNavigationBarTest, SelectedTabTakesItsColourAndPictureAndTheOldOneLetsGo) {
    auto bar = makeBar({0, 0, 320, 40}, false);
    // The selected colour goes to the selected tab's normal title. The colour passed to setItems
    // goes to the other tabs at first, and the plain text colour goes to a tab that loses the
    // selection.
    bar->setNavigationSelectedTextColor(Color::red());
    bar->setNavigationTextColor(Color::gray());
    bar->setNavigationSelectedItemImage(platform::Image::named("tab_selected_bg"));
    bar->setItems(items({"AB", "CD"}), font, Color::blue());
    const auto& tabs = bar->navigationBarButtons();
    EXPECT_TRUE(tabs[0]->isSelected());
    EXPECT_EQ(tabs[0]->titleColorForState(platform::ControlStateNormal), Color::red());
    EXPECT_EQ(tabs[0]->backgroundImageForState(platform::ControlStateSelected).name(), "tab_selected_bg");
    EXPECT_EQ(tabs[1]->titleColorForState(platform::ControlStateNormal), Color::blue());
    EXPECT_EQ(tabs[1]->titleForState(platform::ControlStateNormal), "CD");

    bar->setCurrentIndex(1, false);
    EXPECT_FALSE(tabs[0]->isSelected());
    EXPECT_EQ(tabs[0]->titleColorForState(platform::ControlStateNormal), Color::gray());
    EXPECT_TRUE(tabs[1]->isSelected());
    EXPECT_EQ(tabs[1]->titleColorForState(platform::ControlStateNormal), Color::red());
}

TEST_F(ICNavigationBarTest, TappingATabSelectsItWithAnimation) {
    auto window = std::make_shared<platform::Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto bar = makeBar({0, 100, 100, 40}, true);
    window->addSubview(bar);
    bar->setItems(items({"ABCD", "ABCD", "ABCD", "ABCD", "ABCD"}), font, std::nullopt);

    // The bar is at y 100 and offset 0, so the point (80, 120) falls in tab 1.
    window->tap({80, 120});  // tab 1 spans 56 to 112
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(delegate->selections, (std::vector<std::int32_t>{0, 1}));
    const auto& area = bar->navigationBarScrollView();
    // 34 is tab 1's middle, 84, less half the 100-point area. The offset is set at once while a
    // 0.2 s animation runs, and after 0.2 s none is left running.
    EXPECT_EQ(area->contentOffset().x, 34);  // the model value at once
    const auto moves = platform::Animator::shared()->animationsFor(*area);
    ASSERT_FALSE(moves.empty());
    EXPECT_DOUBLE_EQ(moves.front().duration, 0.2);
    app.advance(0.2);
    EXPECT_FALSE(platform::Animator::shared()->hasRunningAnimations());
}

TEST_F(ICNavigationBarTest, SliderFollowsTheSelectedTab) {
    auto bar = makeBar({0, 0, 320, 40}, false);
    bar->setSliderEnable(true, platform::Image::named("slider"));
    const auto slider = bar->navigationBarSlider();
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->tag(), ICNavigationBar::kSliderTag);
    // Before any tabs exist, the slider starts at the hint width with a width of 0.
    EXPECT_EQ(slider->frame(), (Rect{15, 0, 0, 40}));
    EXPECT_EQ(slider->superview(), bar->navigationBarScrollView());

    bar->setSliderStyle(1);
    bar->setItems(items({"ABCD", "XY"}), font, std::nullopt);
    EXPECT_EQ(slider->frame(), (Rect{4, 0, 48, 40}));  // 40-point title + 8, centred under the 56-point tab
    bar->setSliderStyle(0);
    bar->setCurrentIndex(1, false);
    // Style 0 insets the tab by 2 on each side. Tab 1 ("XY") starts at 56 and is 36 wide, giving x
    // 58, width 32 and height 40 − 4.
    EXPECT_EQ(slider->frame(), (Rect{58, 2, 32, 36}));  // the 36-point tab less 2 on each side
    // For tab 0 the target frame is computed without moving the slider: the 56-point tab less 2 on
    // each side.
    EXPECT_EQ(bar->targetSliderFrameByIndex(0), (Rect{2, 2, 52, 36}));

    bar->clearAllItems();
    EXPECT_TRUE(bar->navigationBarButtons().empty());
    EXPECT_TRUE(bar->navigationBarItems().empty());
    // Clearing the items removes the tabs but keeps the slider in the scroll view.
    EXPECT_EQ(bar->navigationBarScrollView()->subviews(), (std::vector<std::shared_ptr<platform::View>>{slider}));

    bar->setSliderEnable(true, platform::Image::named("slider2"));  // replaces, never doubles
    EXPECT_EQ(bar->navigationBarScrollView()->subviews().size(), 1u);
    bar->setSliderEnable(false, platform::Image());
    EXPECT_FALSE(bar->navigationBarSlider());
    EXPECT_TRUE(bar->navigationBarScrollView()->subviews().empty());
    // With the slider gone, the target frame is an empty rect.
    EXPECT_EQ(bar->targetSliderFrameByIndex(0), Rect());
}

TEST_F(ICNavigationBarTest, LeftEdgesOfTabs) {
    auto bar = makeBar({0, 0, 320, 40}, false);
    bar->setUnitPadding(4);  // the edges still count 16 points of padding per tab
    bar->setItems(items({"ABCD", "AB", "ABC"}), font, std::nullopt);
    const struct {
        float index;
        float x;
    } cases[] = {{-1, 0}, {0, 0}, {1, 56}, {2, 92}, {1.5f, 92}, {3, 0}};
    // A tab's left edge is the sum of the widths of the tabs before it: 56 for tab 1 and 56 + 36 =
    // 92 for tab 2. 1.5 also gives 92. -1 and 3 lie outside the tabs and give 0.
    for (const auto& c : cases) EXPECT_EQ(bar->getXByIndex(c.index), c.x) << c.index;
}

TEST_F(ICNavigationBarTest, ScrollingByHandUpdatesTheHints) {
    auto bar = makeBar({0, 0, 100, 40}, false);
    // The largest offset is 168 − 100 = 68.
    bar->setItems(items({"ABCD", "ABCD", "ABCD"}), font, std::nullopt);  // 168 wide
    const auto& area = bar->navigationBarScrollView();
    area->setContentOffset({30, 0});
    EXPECT_EQ(bar->navigationBarLeftHintImageView()->alpha(), 1.0);
    EXPECT_EQ(bar->navigationBarRightHintImageView()->alpha(), 1.0);
    // The left hint's change to visible is animated.
    EXPECT_FALSE(platform::Animator::shared()->animationsFor(*bar->navigationBarLeftHintImageView()).empty());
    area->setContentOffset({68, 0});
    // At offset 68 the right end is reached, so the right hint hides.
    EXPECT_EQ(bar->navigationBarRightHintImageView()->alpha(), 0.0);

    bar->setHintWidth(20);
    // A new hint width lays the right hint out again at 100 − 20 = 80.
    EXPECT_EQ(bar->navigationBarRightHintImageView()->frame(), (Rect{80, 0, 20, 40}));
}

TEST_F(ICNavigationBarTest, EmptyListClearsTheTabsAndSelectsNothing) {
    auto bar = makeBar({0, 0, 320, 40}, false);
    bar->setItems(items({"A", "B"}), font, std::nullopt);
    delegate->selections.clear();
    // An empty list removes every tab and reports no selection.
    bar->setItems({}, font, std::nullopt);
    EXPECT_TRUE(bar->navigationBarButtons().empty());
    EXPECT_TRUE(bar->navigationBarScrollView()->subviews().empty());
    EXPECT_TRUE(delegate->selections.empty());
}

}  // namespace
