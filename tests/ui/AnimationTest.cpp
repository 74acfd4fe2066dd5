/*
 * Checks the animation clock. View::animate sets the final values at once and records one from-to
 * animation per changed property in Animator::shared(). Each completion runs with true once the
 * clock passes the end, and with false when the animation is replaced or removed, in both cases on
 * the next clock step. A constraint constant animates when layoutIfNeeded runs inside the
 * animation block, and layer transitions stay under their key for their duration.
 */
#include <gtest/gtest.h>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using testing_support::TestProcess;

namespace {

struct AnimationTest : ::testing::Test {
    TestProcess process;
    // A 100 by 100 view at the origin; its starting alpha is 1.0, as the recorded from value
    // shows.
    std::shared_ptr<View> view = std::make_shared<View>(Rect{0, 0, 100, 100});
};

TEST_F(AnimationTest, ValuesChangeAtOnceAndTheCompletionRunsWhenTheClockPassesTheEnd) {
    std::vector<bool> completions;
    View::animate(1.0, [&] {
        view->setAlpha(0.0);
        view->setFrame({0, 64, 100, 100});
    }, [&](bool finished) { completions.push_back(finished); });
    EXPECT_EQ(view->alpha(), 0.0);
    EXPECT_EQ(view->frame().y(), 64);
    auto running = Animator::shared()->animationsFor(*view);
    // The block changes two properties, alpha and frame, and each gets its own animation;
    // running[0] is alpha, animating from 1.0.
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(std::get<double>(running[0].from), 1.0);
    // 0.25 seconds into a 1 second animation gives progress 0.25, so progress is measured
    // linearly.
    EXPECT_DOUBLE_EQ(running[0].progress(process.clock().now() + 0.25), 0.25);

    process.advance(0.99);
    EXPECT_TRUE(completions.empty());
    process.advance(0.01);
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    EXPECT_TRUE(Animator::shared()->animationsFor(*view).empty());
}

TEST_F(AnimationTest, AReplacedAnimationCompletesUnfinished) {
    std::vector<std::string> log;
    View::animate(1.0, [&] { view->setAlpha(0.5); }, [&](bool f) { log.push_back(f ? "first done" : "first cut"); });
    process.advance(0.3);
    // A second alpha animation 0.3 seconds in replaces the first. The first completion reports
    // false, but only once advance(0) steps the clock.
    View::animate(1.0, [&] { view->setAlpha(0.0); }, [&](bool f) { log.push_back(f ? "second done" : "second cut"); });
    process.advance(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first cut"}));
    process.advance(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"first cut", "second done"}));
}

TEST_F(AnimationTest, CancellingAndEmptyBlocks) {
    std::vector<bool> log;
    View::animate(2.0, [&] { view->setCenter({10, 10}); }, [&](bool f) { log.push_back(f); });
    // Removing the layer's animations cuts the center animation short: its completion gets false,
    // yet the center keeps its final value {10, 10}.
    view->layer().removeAllAnimations();
    process.advance(0);
    // A block that changes nothing still completes, with true, on the next clock step.
    View::animate(2.0, [] {}, [&](bool f) { log.push_back(f); });
    process.advance(0);
    EXPECT_EQ(log, (std::vector<bool>{false, true}));
    EXPECT_EQ(view->center(), (Point{10, 10}));
}

TEST_F(AnimationTest, AConstraintConstantAnimatesThroughTheLayoutPass) {
    auto child = std::make_shared<View>();
    view->addSubview(child);
    auto top = LayoutConstraint::make("top", 92, view);
    // The layout function reads the constraint's constant on every pass, so a new constant only
    // moves the child once layout runs.
    view->setLayoutFunction([child, top](View&) { child->setFrame({0, top->constant(), 50, 20}); });
    view->layoutIfNeeded();
    EXPECT_EQ(child->frame().y(), 92);
    top->setConstant(133);
    EXPECT_TRUE(view->needsLayout());
    bool done = false;
    // Running layoutIfNeeded inside the animation block makes the child's frame change the one
    // animated property.
    View::animate(0.2, [&] { view->layoutIfNeeded(); }, [&](bool f) { done = f; });
    EXPECT_EQ(child->frame().y(), 133);
    ASSERT_EQ(Animator::shared()->animationsFor(*child).size(), 1u);
    process.advance(0.2);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, LayerTransitionsLiveForTheirDuration) {
    // A push transition from the right lasting 0.2 seconds, stored under a key; its type and
    // subtype read back as strings.
    view->layer().addAnimation(LayerAnimation::transition(TransitionType::Push, TransitionSubtype::FromRight, 0.2),
                               "move in");
    const LayerAnimation* a = view->layer().animationForKey("move in");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, "push");
    EXPECT_EQ(a->subtype, "fromRight");
    process.advance(0.2);
    EXPECT_EQ(view->layer().animationForKey("move in"), nullptr);
}

}  // namespace
