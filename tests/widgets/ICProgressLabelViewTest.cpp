/*
 * Tests a box that shows a line of text with a spinner or an icon. initWithView sizes the view to
 * the parent and places a 260 × 40 box centred across it. The box goes half way down when the
 * screen is 568 points tall and a third of the way down when it is 480. showWithIndicator and
 * showWithStyle switch between the spinner and an icon; the text changes only when new text is
 * given.
 */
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
        // The screen height is set before building, because it decides where the box goes.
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
        // The view takes the parent's size at origin 0, whatever the parent's own origin.
        EXPECT_EQ(view->frame(), (Rect{0, 0, c.parent.width(), c.parent.height()}));
        ASSERT_EQ(view->subviews().size(), 1u);
        EXPECT_EQ(view->subviews()[0]->frame(), c.box) << c.screenHeight << " " << c.parent.height();
        EXPECT_EQ(view->subviews()[0]->superview(), view);
    }
}

TEST_F(ICProgressLabelViewTest, SpinnerOrIconWithTheLine) {
    const auto view = makeBox(568, {0, 0, 320, 568});
    view->showWithIndicator(true, "正在上传");
    EXPECT_TRUE(view->leftImageView()->isHidden());
    EXPECT_FALSE(view->indicatorView()->isHidden());
    // With the indicator on, the icon is hidden and the spinner is shown and running.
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
        // Styles 0 and 1 each name their own picture, and style 2 gives a picture with a different
        // name.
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
    // The frame constructor builds no subviews, so there is no label.
    EXPECT_FALSE(plain.textLabel());
}

}  // namespace
