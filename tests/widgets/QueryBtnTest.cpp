#include "widgets/QueryBtn.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

namespace {

using platform::Color;
using platform::Font;

std::ostream& operator<<(std::ostream& os, const Color& c) { return os << c.description(); }

// One style's look. An empty optional means the style leaves the item as the nib has it.
struct Look {
    unsigned style;
    const char* hint;
    std::optional<Color> hintColor;
    const char* icon;
    std::optional<double> iconSide;  // width and height; top and bottom space come with it
    bool valueHidden;
    std::optional<const char*> valueText;
    std::optional<Color> valueColor;
    std::optional<Font> valueFont;
    std::optional<bool> arrowHidden;
    std::optional<const char*> arrowImage;
    std::optional<double> arrowLeading, arrowWidth, arrowHeight;
    std::optional<bool> separatorHidden;
    std::optional<Color> background;
    std::optional<bool> takesTaps;
};

const Color kDark = Color::rgb255(51, 51, 51);

const Look kLooks[] = {
    {0, "远距离订单不在接单范围内，无法接单。", {}, "task_ico_prompt.png", {}, true, {}, {}, {}, true, {}, {}, {}, {}, {}, {},
     false},
    {1, "您的附近没有订单了吗？看看其它地方！", {}, "task_ico_position", {}, true, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
     true},
    {2, "您的当前积分:", {}, "exchange_ico", {}, false, {}, {}, {}, true, {}, 0.0, 0.0, {}, {}, {}, false},
    {3, "当前未结算保证金:", Color::white(), "coffers_ico", 15.0, false, "2025(元)", Color::white(), {}, {},
     "coffers_img_designator", {}, {}, {}, true, Color::clear(), true},
    {4, "当前未结算保证金:", kDark, "coffers_ico_deduction", 15.0, false, "2025(元)", Color::rgb255(29, 114, 254),
     Font::italicSystemFont(13), true, {}, 0.0, 0.0, {}, true, Color::clear(), false},
    {5, "配送中有问题，客服打不通怎么办?", {}, "task_ico_prompt.png", {}, true, {}, {}, {}, {},
     "complaint_btn_indicator_dn", {}, 12.5, 8.0, {}, {}, {}},
};

class QueryBtnTest : public ::testing::Test {
protected:
    // The nib as it stands before any style.
    std::shared_ptr<QueryBtn> plainNib() {
        if (!platform::Nib::exists(QueryBtn::kNibName)) QueryBtn::registerNib();
        return platform::Nib::loadFirst<QueryBtn>(QueryBtn::kNibName);
    }

    // Puts the banner on screen and taps its middle.
    void tap(const std::shared_ptr<QueryBtn>& banner) {
        if (!window) {
            window = std::make_shared<platform::Window>(platform::Rect{0, 0, 320, 568});
            window->makeKeyAndVisible();
        }
        banner->setFrame({0, 100, 320, 40});
        window->addSubview(banner);
        window->tap({160, 120});
        app.advance(0);
    }

    testing_support::TestProcess app;
    std::shared_ptr<platform::Window> window;
};

TEST_F(QueryBtnTest, EachStyleHasItsLook) {
    const auto plain = plainNib();
    for (const Look& look : kLooks) {
        SCOPED_TRACE("style " + std::to_string(look.style));
        const auto b = QueryBtn::viewFromNIBWithStyle(look.style);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->style(), look.style);
        EXPECT_EQ(b->complaintCount(), 0u);
        EXPECT_TRUE(b->isClose());

        EXPECT_EQ(b->hintLabel->text(), look.hint);
        EXPECT_EQ(b->hintLabel->textColor(), look.hintColor.value_or(kDark));  // the colour set on waking
        EXPECT_EQ(b->locationIV->image().name(), look.icon);
        EXPECT_EQ(b->leftIVleadConstraint->constant(), 8);
        const double side = look.iconSide.value_or(plain->locationIVWidth->constant());
        EXPECT_EQ(b->locationIVWidth->constant(), side);
        EXPECT_EQ(b->locationIVHeight->constant(), look.iconSide.value_or(plain->locationIVHeight->constant()));
        EXPECT_EQ(b->locationIVTop->constant(), look.iconSide ? 12.5 : plain->locationIVTop->constant());
        EXPECT_EQ(b->locationBottom->constant(), look.iconSide ? 12.5 : plain->locationBottom->constant());

        EXPECT_EQ(b->integralLabel->isHidden(), look.valueHidden);
        EXPECT_EQ(b->integralLabel->text(), look.valueText.value_or(plain->integralLabel->text().c_str()));
        EXPECT_EQ(b->integralLabel->textColor(), look.valueColor.value_or(plain->integralLabel->textColor()));
        EXPECT_EQ(b->integralLabel->font(), look.valueFont.value_or(plain->integralLabel->font()));

        EXPECT_EQ(b->arrowIV->isHidden(), look.arrowHidden.value_or(plain->arrowIV->isHidden()));
        EXPECT_EQ(b->arrowIV->image().name(), look.arrowImage.value_or(plain->arrowIV->image().name().c_str()));
        EXPECT_EQ(b->arrowIVLeading->constant(), look.arrowLeading.value_or(plain->arrowIVLeading->constant()));
        EXPECT_EQ(b->arrowIVWidth->constant(), look.arrowWidth.value_or(plain->arrowIVWidth->constant()));
        EXPECT_EQ(b->arrowIVHeight->constant(), look.arrowHeight.value_or(plain->arrowIVHeight->constant()));
        EXPECT_EQ(b->separateLine->isHidden(), look.separatorHidden.value_or(plain->separateLine->isHidden()));
        EXPECT_EQ(b->backgroundColor(), look.background ? look.background : plain->backgroundColor());
        EXPECT_EQ(b->isUserInteractionEnabled(), look.takesTaps.value_or(plain->isUserInteractionEnabled()));
    }
}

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
        banner->removeFromSuperview();
    }
}

TEST_F(QueryBtnTest, TapWithoutClickDoesNothingAndClickCanBeCleared) {
    for (unsigned style : {1u, 3u}) {
        const auto banner = QueryBtn::viewFromNIBWithStyle(style);
        tap(banner);  // must not throw or crash
        int clicks = 0;
        banner->setClick([&clicks] { ++clicks; });
        banner->setClick(nullptr);
        tap(banner);
        EXPECT_EQ(clicks, 0);
        banner->removeFromSuperview();
    }
}

TEST_F(QueryBtnTest, FoldStateTurnsTheArrowOnlyInTheComplaintHelpStyle) {
    const auto help = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleComplaintHelp);
    EXPECT_EQ(help->arrowIV->image().name(), "complaint_btn_indicator_dn");
    help->setIsClose(false);
    EXPECT_FALSE(help->isClose());
    EXPECT_EQ(help->arrowIV->image().name(), "complaint_btn_indicator_up");
    help->setIsClose(true);
    EXPECT_EQ(help->arrowIV->image().name(), "complaint_btn_indicator_dn");

    const auto deposit = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleDeposit);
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
        banner->setIntegral(c.value);
        EXPECT_EQ(banner->integral(), c.value);
        EXPECT_EQ(banner->integralLabel->text(), c.shown) << "style " << c.style;
        EXPECT_EQ(banner->integralLabel->isHidden(), c.hidden) << "style " << c.style;
    }
}

TEST_F(QueryBtnTest, StyleAboveFiveIsOnlyStoredAndASecondStyleAddsItsChanges) {
    const auto banner = QueryBtn::viewFromNIBWithStyle(QueryBtnStyleDepositDeduction);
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
    EXPECT_DOUBLE_EQ(value.maxX(), arrow.x() - banner->arrowIVLeading->constant());
    EXPECT_GT(value.width(), 0);
    EXPECT_LE(banner->hintLabel->frame().maxX(), value.x());

    // Points: no arrow and no space for it, so the value reaches the right margin.
    const auto points = QueryBtn::viewFromNIBWithStyle(QueryBtnStylePoints);
    points->setIntegral("120");
    points->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(points->integralLabel->frame().maxX(), points->arrowIV->frame().x());
    EXPECT_DOUBLE_EQ(points->arrowIV->frame().width(), 0);
}

}  // namespace
