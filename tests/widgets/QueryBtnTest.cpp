/*
 * Checks the QueryBtn banner built by viewFromNIBWithStyle across its styles: which styles pass a
 * tap on to the click block, how the click is cleared, how the fold state swaps the arrow image,
 * how the value label shows text or hides, what a second or out-of-range style changes, and where
 * layout places the value. Each test builds new banners. Within a test, the fixture's tap helper
 * reuses one window, so the loops remove each banner before the next one is tapped.
 */
#include "widgets/QueryBtn.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

namespace {

using platform::Color;

class QueryBtnTest : public ::testing::Test {
protected:
    // Puts the banner on screen and taps its middle.
    void tap(const std::shared_ptr<QueryBtn>& banner) {
        // The window is created on the first tap of a test and reused by every later tap in that
        // test.
        if (!window) {
            window = std::make_shared<platform::Window>(platform::Rect{0, 0, 320, 568});
            window->makeKeyAndVisible();
        }
        // A frame 320 wide from y 100 with height 40 makes (160, 120) its exact centre.
        banner->setFrame({0, 100, 320, 40});
        window->addSubview(banner);
        window->tap({160, 120});
        // The process is advanced with zero time after the tap, before the caller reads the click
        // count.
        app.advance(0);
    }

    testing_support::TestProcess app;
    std::shared_ptr<platform::Window> window;
};

TEST_F(QueryBtnTest, TapsRunTheClickOnlyInStylesThatTakeThem) {
    const struct {
        unsigned style;
        bool runs;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {5, true}};
    for (const auto& c : cases) {
        const auto banner = QueryBtn::viewFromNIBWithStyle(c.style);
        int clicks = 0;
        banner->setClick([&clicks] { ++clicks; });
        tap(banner);
        EXPECT_EQ(clicks, c.runs ? 1 : 0) << "style " << c.style;
        // Removing the banner keeps the shared window to one banner for each round of the loop.
        banner->removeFromSuperview();
    }
}

TEST_F(QueryBtnTest, TapWithoutClickDoesNothingAndClickCanBeCleared) {
    for (unsigned style : {1u, 3u}) {
        const auto banner = QueryBtn::viewFromNIBWithStyle(style);
        tap(banner);  // must not throw or crash
        int clicks = 0;
        banner->setClick([&clicks] { ++clicks; });
        // Passing nullptr replaces the earlier block, so the second tap must count nothing.
        banner->setClick(nullptr);
        tap(banner);
        EXPECT_EQ(clicks, 0);
        banner->removeFromSuperview();
    }
}

TEST_F(QueryBtnTest, FoldStateTurnsTheArrowOnlyInTheComplaintHelpStyle) {
    const auto help = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleComplaintHelp);
    // The help style starts closed and shows the down image. Opening it shows the up image, and
    // closing it brings the down image back.
    EXPECT_EQ(help->arrowIV->image().name(), "complaint_btn_indicator_dn");
    help->setIsClose(false);
    EXPECT_FALSE(help->isClose());
    EXPECT_EQ(help->arrowIV->image().name(), "complaint_btn_indicator_up");
    help->setIsClose(true);
    EXPECT_EQ(help->arrowIV->image().name(), "complaint_btn_indicator_dn");

    const auto deposit = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleDeposit);
    // The deposit style keeps its own arrow image whatever the fold state is.
    deposit->setIsClose(false);
    EXPECT_FALSE(deposit->isClose());
    EXPECT_EQ(deposit->arrowIV->image().name(), "coffers_img_designator");
}

TEST_F(QueryBtnTest, ValueShowsTheTextAsGiven) {
    const struct {
        unsigned style;
        std::optional<std::string> value;
        const char* shown;
        bool hidden;
    } cases[] = {
        {QueryBtnStylePoints, "12.50", "12.50", false},
        {QueryBtnStyleDeposit, "300.00(元)", "300.00(元)", false},
        {QueryBtnStyleDepositDeduction, std::nullopt, "(null)", false},
        {QueryBtnStyleFarNotice, "5", "5", true},
        {QueryBtnStyleLookElsewhere, "5", "5", true},
        {QueryBtnStyleComplaintHelp, "5", "5", true},
    };
    for (const auto& c : cases) {
        const auto banner = QueryBtn::viewFromNIBWithStyle(c.style);
        // The value is stored as given, and only the points, deposit and deduction cases keep the
        // label visible.
        banner->setIntegral(c.value);
        EXPECT_EQ(banner->integral(), c.value);
        EXPECT_EQ(banner->integralLabel->text(), c.shown) << "style " << c.style;
        EXPECT_EQ(banner->integralLabel->isHidden(), c.hidden) << "style " << c.style;
    }
}

TEST_F(QueryBtnTest, StyleAboveFiveIsOnlyStoredAndASecondStyleAddsItsChanges) {
    const auto banner = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleDepositDeduction);
    // 6 is stored as the style, but nothing visible changes: style 4's hint and hidden arrow
    // remain.
    banner->setStyle(6);
    EXPECT_EQ(banner->style(), 6u);
    EXPECT_EQ(banner->hintLabel->text(), "当前未结算保证金:");
    EXPECT_TRUE(banner->arrowIV->isHidden());

    // Style 1 after 4: its own hint, icon and taps; 4's colours, arrow and small icon stay.
    banner->setStyle(QueryBtnStyleLookElsewhere);
    EXPECT_EQ(banner->hintLabel->text(), "您的附近没有订单了吗？看看其它地方！");
    EXPECT_EQ(banner->locationIV->image().name(), "task_ico_position");
    EXPECT_TRUE(banner->isUserInteractionEnabled());
    EXPECT_TRUE(banner->integralLabel->isHidden());
    EXPECT_TRUE(banner->arrowIV->isHidden());
    // A zero width constant leaves no room for the arrow, while the icon gets 15.
    EXPECT_EQ(banner->arrowIVWidth->constant(), 0);
    EXPECT_EQ(banner->locationIVWidth->constant(), 15);
    EXPECT_EQ(banner->integralLabel->textColor(), Color::rgb255(29, 114, 254));
}

TEST_F(QueryBtnTest, LayoutPlacesTheValueBeforeTheArrow) {
    const auto banner = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleDeposit);
    banner->layoutIfNeeded();
    const auto icon = banner->locationIV->frame();
    EXPECT_EQ(icon, (platform::Rect{8, 12.5, 15, 15}));
    const auto arrow = banner->arrowIV->frame();
    const auto value = banner->integralLabel->frame();
    // The value's right edge sits exactly one leading gap left of the arrow.
    EXPECT_DOUBLE_EQ(value.maxX(), arrow.x() - banner->arrowIVLeading->constant());
    EXPECT_GT(value.width(), 0);
    EXPECT_LE(banner->hintLabel->frame().maxX(), value.x());

    // Points: no arrow and no space for it, so the value reaches the right margin.
    const auto points = QueryBtn::viewFromNIBWithStyle(QueryBtnStylePoints);
    points->setIntegral("120");
    points->layoutIfNeeded();
    // With a zero-width arrow, the value ends exactly at the arrow's x, so no leading gap remains.
    EXPECT_DOUBLE_EQ(points->integralLabel->frame().maxX(), points->arrowIV->frame().x());
    EXPECT_DOUBLE_EQ(points->arrowIV->frame().width(), 0);
}

}  // namespace
