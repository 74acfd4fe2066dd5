#include "widgets/ICProgressLabelView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Device.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/support/TestProcess.h"

namespace {

using platform::Rect;

class ICProgressLabelViewTest : public ::testing::Test {
protected:
    std::shared_ptr<ICProgressLabelView> makeBox(double screenHeight, Rect parentFrame) {
        platform::Device::current()->setScreenSize({320, screenHeight});
        platform::View parent(parentFrame);
        return ICProgressLabelView::initWithView(parent);
    }

    testing_support::TestProcess app;
};

TEST_F(ICProgressLabelViewTest, BoxSitsHalfWayDownOrAThirdOnShortScreens) {
    const struct {
        double screenHeight;
        Rect parent;
        Rect box;
    } cases[] = {
        {568, {0, 0, 320, 568}, {30, 264, 260, 40}},
        {480, {0, 0, 320, 480}, {30, 146, 260, 40}},  // 146.67 cut to a whole number
        {480, {0, 64, 300, 416}, {20, 125, 260, 40}},
    };
    for (const auto& c : cases) {
        const auto view = makeBox(c.screenHeight, c.parent);
        EXPECT_EQ(view->frame(), (Rect{0, 0, c.parent.width(), c.parent.height()}));
        ASSERT_EQ(view->subviews().size(), 1u);
        EXPECT_EQ(view->subviews()[0]->frame(), c.box) << c.screenHeight << " " << c.parent.height();
        EXPECT_EQ(view->subviews()[0]->superview(), view);
    }
}

TEST_F(ICProgressLabelViewTest, BoxHoldsShadeSpinnerIconAndLine) {
    const auto view = makeBox(568, {0, 0, 320, 568});
    const auto box = view->subviews()[0];
    ASSERT_EQ(box->subviews().size(), 4u);
    const auto& shade = box->subviews()[0];
    EXPECT_EQ(shade->frame(), (Rect{0, 0, 260, 40}));
    EXPECT_EQ(shade->backgroundColor(), platform::Color::black());
    EXPECT_EQ(shade->alpha(), 0.6);

    EXPECT_EQ(view->indicatorView()->frame(), (Rect{10, 10, 20, 20}));
    EXPECT_EQ(view->indicatorView()->style(), platform::ActivityIndicatorViewStyle::White);
    EXPECT_FALSE(view->indicatorView()->isAnimating());
    EXPECT_EQ(view->leftImageView()->frame(), (Rect{5, 5, 30, 30}));

    const auto& label = *view->textLabel();
    EXPECT_EQ(label.frame(), (Rect{0, 0, 260, 40}));
    EXPECT_EQ(label.backgroundColor(), platform::Color::clear());
    EXPECT_EQ(label.textAlignment(), platform::TextAlignment::Center);
    EXPECT_EQ(label.lineBreakMode(), platform::LineBreakMode::WordWrapping);
    EXPECT_EQ(label.font(), platform::Font::named("Helvetica", 12));
    EXPECT_EQ(label.textColor(), platform::Color::white());
}

TEST_F(ICProgressLabelViewTest, SpinnerOrIconWithTheLine) {
    const auto view = makeBox(568, {0, 0, 320, 568});
    view->showWithIndicator(true, "正在上传");
    EXPECT_TRUE(view->leftImageView()->isHidden());
    EXPECT_FALSE(view->indicatorView()->isHidden());
    EXPECT_TRUE(view->indicatorView()->isAnimating());
    EXPECT_EQ(view->textLabel()->text(), "正在上传");

    view->showWithIndicator(false, std::nullopt);  // leaves everything
    EXPECT_TRUE(view->leftImageView()->isHidden());
    EXPECT_TRUE(view->indicatorView()->isAnimating());
    EXPECT_EQ(view->textLabel()->text(), "正在上传");

    const struct {
        int style;
        const char* picture;
    } styles[] = {{0, "button_confirm_white.png"}, {1, "button_warning_white.png"}, {2, ""}};
    for (const auto& s : styles) {
        view->showWithStyle(s.style, std::nullopt);
        EXPECT_FALSE(view->leftImageView()->isHidden());
        EXPECT_TRUE(view->indicatorView()->isHidden());
        EXPECT_TRUE(view->indicatorView()->isAnimating());  // hidden, not stopped
        EXPECT_EQ(view->leftImageView()->image().name(), s.picture);
        EXPECT_EQ(view->textLabel()->text(), "正在上传");  // none keeps the line
    }
    view->showWithStyle(0, "上传成功");
    EXPECT_EQ(view->textLabel()->text(), "上传成功");
}

TEST_F(ICProgressLabelViewTest, FrameConstructorMakesAPlainView) {
    ICProgressLabelView plain(Rect{1, 2, 3, 4});
    EXPECT_EQ(plain.frame(), (Rect{1, 2, 3, 4}));
    EXPECT_TRUE(plain.subviews().empty());
    EXPECT_FALSE(plain.textLabel());
}

}  // namespace
