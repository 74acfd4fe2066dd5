/*
 * Tests the waiting indicator. Styles 0 and 1 turn a picture, style 2 turns a progress ring, and
 * the other tested style (7) acts like 1. A timer ticks once per interval and turns the view 7.2°
 * for each tick counted before that tick, so 50 ticks make one turn. Stopping fades a picture for
 * 0.1 s and then hides the indicator and drops its timer, while the tick count carries on from
 * where it stopped. Static helpers add an indicator centred in a view under kTag and remove it
 * again.
 */
#include "widgets/ICWaitingIndicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "tests/support/TestProcess.h"
#include "widgets/ICCircleProgressView.h"

namespace {

// The angle a view's transform turns it by, in degrees.
double degreesOf(const platform::View& view) {
    const auto t = view.transform();
    // atan2 of the transform's b and a gives its rotation in −180..180 degrees.
    return std::atan2(t.b, t.a) * 180 / std::numbers::pi;
}

class ICWaitingIndicatorTest : public ::testing::Test {
protected:
    testing_support::TestProcess app;
};

TEST_F(ICWaitingIndicatorTest, StylesPickPictureOrRingAndPace) {
    const struct {
        int style;
        const char* picture;  // none for the ring
        float interval;
    } cases[] = {{0, "waiting_1.png", 0.04f}, {1, "waiting_2.png", 0.03f}, {2, nullptr, 0.035f}, {7, "waiting_2.png", 0.03f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto indicator = ICWaitingIndicator::create(platform::Rect{0, 0, 25, 25}, c.style);
        EXPECT_TRUE(indicator->isHidden());
        EXPECT_FALSE(indicator->isUserInteractionEnabled());
        EXPECT_EQ(indicator->backgroundColor(), platform::Color::clear());
        EXPECT_EQ(indicator->timeInterval(), c.interval);
        // 50 ticks per turn is where 360 / 50 = 7.2° per tick comes from.
        EXPECT_EQ(indicator->animationTotal(), 50.0f);
        if (c.picture) {
            ASSERT_TRUE(indicator->imageView());
            EXPECT_EQ(indicator->imageView()->image().name(), c.picture);
            EXPECT_EQ(indicator->imageView()->frame(), indicator->bounds());
            EXPECT_EQ(indicator->imageView()->superview(), indicator);
            EXPECT_FALSE(indicator->circleView());
        } else {
            ASSERT_TRUE(indicator->circleView());
            EXPECT_FALSE(indicator->imageView());
            EXPECT_EQ(indicator->circleView()->frame(), indicator->bounds());
            EXPECT_EQ(indicator->circleView()->superview(), indicator);
            EXPECT_EQ(indicator->circleView()->progress(), 0.15f);
            EXPECT_EQ(indicator->circleView()->lineWidth(), 1.5);
            EXPECT_EQ(indicator->circleView()->backColor(), platform::Color::rgb255(150, 150, 150));
        }
    }
}

TEST_F(ICWaitingIndicatorTest, TurnsSevenPointTwoDegreesPerTickOnTheClock) {
    const struct {
        int style;
        double interval;
    } cases[] = {{0, 0.04}, {2, 0.035}, {1, 0.03}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto indicator = ICWaitingIndicator::create(platform::Rect{0, 0, 25, 25}, c.style);
        // The ring style turns its circle view, and the picture styles turn their image view.
        const platform::View& turning = c.style == 2 ? static_cast<platform::View&>(*indicator->circleView())
                                                     : static_cast<platform::View&>(*indicator->imageView());
        indicator->startAnimation();
        EXPECT_FALSE(indicator->isHidden());
        EXPECT_TRUE(indicator->isAnimating());

        // Half an interval is not yet a tick.
        app.advance(c.interval * 0.5);
        EXPECT_EQ(indicator->animationNum(), 0.0f);
        app.advance(c.interval);  // first tick: the angle of 0 ticks so far
        EXPECT_EQ(indicator->animationNum(), 1.0f);
        EXPECT_NEAR(degreesOf(turning), 0, 1e-4);
        app.advance(c.interval * 9);  // ten ticks
        EXPECT_EQ(indicator->animationNum(), 10.0f);
        EXPECT_NEAR(degreesOf(turning), 9 * 7.2, 1e-4);
        EXPECT_EQ(turning.layer().anchorPoint(), (platform::Point{0.5, 0.5}));
        app.advance(c.interval * 40);  // fifty ticks make the full turn's time
        EXPECT_EQ(indicator->animationNum(), 50.0f);
        // 49 × 7.2 = 352.8°, which atan2 reports as −7.2.
        EXPECT_NEAR(degreesOf(turning), 49 * 7.2 - 360, 1e-4);
        // The advance after the reset checks that nothing fires for a destroyed indicator.
        indicator.reset();  // stops its timer: nothing ticks for a gone indicator
        app.advance(1);
    }
}

TEST_F(ICWaitingIndicatorTest, StopFadesThePictureThenHidesAndTheAngleCarriesOn) {
    auto indicator = ICWaitingIndicator::create(platform::Rect{0, 0, 25, 25}, 0);
    indicator->startAnimation();
    const auto timer = indicator->timer();
    indicator->startAnimation();  // already turning: same timer
    EXPECT_EQ(indicator->timer(), timer);
    // 5.5 intervals give 5 whole ticks.
    app.advance(0.04 * 5.5);
    EXPECT_EQ(indicator->animationNum(), 5.0f);

    indicator->stopAnimation();
    // Alpha reads 0 at once during the fade, while the indicator still counts as animating and
    // stays visible until the 0.1 s have passed.
    EXPECT_EQ(indicator->imageView()->alpha(), 0.0);  // fading
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_FALSE(indicator->isHidden());
    app.advance(0.1);
    EXPECT_FALSE(indicator->isAnimating());
    EXPECT_TRUE(indicator->isHidden());
    // Alpha is set back to 1 for the next start, and the timer is invalidated and dropped.
    EXPECT_EQ(indicator->imageView()->alpha(), 1.0);
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(indicator->timer());
    const float stoppedAt = indicator->animationNum();
    app.advance(1);
    EXPECT_EQ(indicator->animationNum(), stoppedAt);
    indicator->stopAnimation();  // idle: nothing
    EXPECT_TRUE(indicator->isHidden());

    indicator->startAnimation();
    app.advance(0.04 * 1.5);
    EXPECT_EQ(indicator->animationNum(), stoppedAt + 1);
    // The count goes on from stoppedAt, and the first tick after the restart uses the angle for
    // stoppedAt ticks.
    EXPECT_NEAR(degreesOf(*indicator->imageView()), stoppedAt * 7.2, 1e-4);
}

TEST_F(ICWaitingIndicatorTest, RingStopsWithoutFading) {
    auto indicator = ICWaitingIndicator::create(platform::Rect{0, 0, 25, 25}, 2);
    indicator->startAnimation();
    indicator->stopAnimation();
    // The ring is not faded, but it still hides only after 0.1 s.
    EXPECT_EQ(indicator->circleView()->alpha(), 1.0);
    app.advance(0.1);
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_FALSE(indicator->isAnimating());
}

TEST_F(ICWaitingIndicatorTest, CentredInAViewAndRemovedAgain) {
    auto container = std::make_shared<platform::View>(platform::Rect{10, 10, 320, 100});
    ICWaitingIndicator::addWaitingViewCenter(container);
    ASSERT_EQ(container->subviews().size(), 1u);
    auto indicator = std::dynamic_pointer_cast<ICWaitingIndicator>(container->subviews()[0]);
    ASSERT_TRUE(indicator);
    // It is centred in the container's bounds, not its frame: (320 − 25) / 2 = 147.5 and (100 −
    // 25) / 2 = 37.5.
    EXPECT_EQ(indicator->frame(), (platform::Rect{147.5, 37.5, 25, 25}));
    EXPECT_EQ(indicator->tag(), ICWaitingIndicator::kTag);
    // Without a style argument the helper uses style 2 and starts the indicator.
    EXPECT_EQ(indicator->style(), 2);
    EXPECT_TRUE(indicator->isAnimating());
    const auto timer = indicator->timer();

    ICWaitingIndicator::removeWaitingView(container);
    EXPECT_TRUE(container->subviews().empty());
    indicator.reset();
    app.advance(0.1);
    // Once removed and released, the indicator's timer is invalid after the loop runs.
    EXPECT_FALSE(timer->isValid());

    ICWaitingIndicator::addWaitingViewCenter(container, 0);
    // The indicator can be found again through kTag.
    auto picture = std::dynamic_pointer_cast<ICWaitingIndicator>(container->viewWithTag(ICWaitingIndicator::kTag));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->style(), 0);
}

TEST_F(ICWaitingIndicatorTest, RemovingFromAViewWithoutOneDoesNothing) {
    auto container = std::make_shared<platform::View>(platform::Rect{0, 0, 100, 100});
    auto other = std::make_shared<platform::View>(platform::Rect{0, 0, 10, 10});
    container->addSubview(other);
    ICWaitingIndicator::removeWaitingView(container);
    // A subview that is not an indicator stays where it is.
    EXPECT_EQ(container->subviews().size(), 1u);
}

}  // namespace
