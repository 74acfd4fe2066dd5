// The pane drawer container by its numbers: where the pane stands on the clock as it bounces,
// falls open and closed, follows a finger and is tapped shut, and what its stylers do to the
// drawer it uncovers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "tests/demo/DemoWorld.h"

using namespace platform;
using demo_test::DemoWorld;

namespace {

// The default sides of PaneWorld: a drawer on the left and on the right, and none above or below.
constexpr unsigned kLeftRight = PaneDirectionLeft | PaneDirectionRight;
constexpr double kReach = PaneDrawerController::kDefaultReach;

// A plain screen with a slider across its middle.
struct SliderScreen : ViewController {
    // Spans x 60 to 260 and y 300 to 331, so drags that begin left of 60 or right of 260 start off
    // the slider.
    std::shared_ptr<Slider> slider = std::make_shared<Slider>(Rect{60, 300, 200, 31});
    void viewDidLoad() override { view()->addSubview(slider); }
};

// Strips every styler from all four sides, so a drawer keeps an identity transform and full alpha
// unless a test adds stylers.
struct PaneWorld : DemoWorld {
    std::shared_ptr<SliderScreen> screen;
    // The base gets its own copy of s before screen takes it by move. Bases are built before
    // members, so s still holds the screen when it is copied.
    explicit PaneWorld(unsigned directions = kLeftRight, std::shared_ptr<SliderScreen> s = std::make_shared<SliderScreen>())
        : DemoWorld(s, directions), screen(std::move(s)) {
        for (auto d : {PaneDirectionTop, PaneDirectionLeft, PaneDirectionBottom, PaneDirectionRight})
            drawer->removeStylersForDirection(drawer->stylersForDirection(d), d);
    }
    // The tests expect this to be false both while the pane moves and while it stands open.
    bool paneTakesTouches() const { return drawer->paneViewController()->view()->isUserInteractionEnabled(); }
    bool drawerShown(PaneDirection d) const { return !drawer->drawerView(d)->isHidden(); }
};

}  // namespace

TEST(PaneDrawer, PossibleDirectionsAreTheSidesWithADrawer) {
    PaneWorld both;
    // One bit for each side that has a drawer; clearing the top drawer clears only its bit.
    EXPECT_EQ(both.drawer->possibleDrawerDirection(), kLeftRight);
    PaneWorld all(PaneDirectionAll);
    EXPECT_EQ(all.drawer->possibleDrawerDirection(), PaneDirectionAll);
    all.drawer->setDrawerViewController(nullptr, PaneDirectionTop);
    EXPECT_EQ(all.drawer->possibleDrawerDirection(), PaneDirectionAll & ~PaneDirectionTop);
}

TEST(PaneDrawer, ABounceRisesByItsMagnitudeAndSettlesClosedByItsElasticity) {
    struct Case {
        double magnitude, elasticity;
        double rests;  // seconds: each flight takes 2v/g, each stop keeps `elasticity` of the speed
    };
    // For magnitude 60, 600 points a second gives a first flight of 2·600/2000 = 0.6 s. Elasticity
    // 0.5 halves each flight after that, and elasticity 0 stops the pane on its first landing.
    for (const Case& c : {Case{60, 0.5, 0.6 + 0.3 + 0.15 + 0.075 + 0.0375}, Case{60, 0.0, 0.6},
                          Case{90, 0.5, 0.9 + 0.45 + 0.225 + 0.1125 + 0.05625 + 0.028125}}) {
        SCOPED_TRACE(testing::Message() << c.magnitude << " / " << c.elasticity);
        PaneWorld w;
        w.drawer->setBounceMagnitude(c.magnitude);
        w.drawer->setBounceElasticity(c.elasticity);
        const double start = w.process.loop().now();
        std::vector<double> done;
        w.drawer->bouncePaneOpenInDirection(PaneDirectionLeft, [&] { done.push_back(w.process.loop().now() - start); });
        EXPECT_TRUE(w.drawerShown(PaneDirectionLeft));
        EXPECT_FALSE(w.drawerShown(PaneDirectionRight));
        auto offsets = w.offsetsOver(3.0);
        // Thrown at magnitude x 10 points a second against 2000 points a second squared.
        const double speed = c.magnitude * PaneDrawerController::kBounceSpeedUnit;
        // The second 2 together with kGravityUnit gives the 2000 points a second squared.
        // Magnitude 60 peaks at 600²/4000 = 90 points, checked to within 3 percent.
        const double peak = speed * speed / (2 * 2 * PaneMotion::kGravityUnit);
        EXPECT_NEAR(*std::max_element(offsets.begin(), offsets.end()), peak, peak * 0.03);
        // The completion must run exactly once, as the pane comes to rest closed, within two
        // frames of the summed flights.
        ASSERT_EQ(done.size(), 1u);
        EXPECT_NEAR(done[0], c.rests, 2 * PaneDrawerController::kFrameInterval);
        EXPECT_EQ(w.drawer->paneState(), PaneState::Closed);
        EXPECT_FALSE(w.drawer->isPaneMoving());
        EXPECT_EQ(w.drawer->paneView()->frame().origin, (Point{0, 0}));
        EXPECT_FALSE(w.drawerShown(PaneDirectionLeft));
        EXPECT_TRUE(w.paneTakesTouches());
    }
}

TEST(PaneDrawer, APaneMovesAwayFromTheSideItUncovers) {
    struct Case {
        PaneDirection direction;
        // The unit direction of the pane's origin. A top drawer is uncovered by moving the pane
        // down, and a right drawer by moving it left.
        Point sign;
    };
    for (const Case& c : {Case{PaneDirectionTop, {0, 1}}, Case{PaneDirectionLeft, {1, 0}},
                          Case{PaneDirectionBottom, {0, -1}}, Case{PaneDirectionRight, {-1, 0}}}) {
        PaneWorld w(PaneDirectionAll);
        w.drawer->bouncePaneOpenInDirection(c.direction);
        w.process.advance(0.1);
        const Point at = w.drawer->paneView()->frame().origin;
        const double offset = w.drawer->paneOffset();
        EXPECT_GT(offset, 0);
        // paneOffset is the positive distance; the sign comes from the side alone.
        EXPECT_EQ(at, (Point{c.sign.x * offset, c.sign.y * offset}));
    }
}

TEST(PaneDrawer, OpeningFallsToTheReachUnderGravity) {
    for (double gravity : {2.0, 8.0}) {
        SCOPED_TRACE(gravity);
        PaneWorld w;
        w.drawer->setGravityMagnitude(gravity);
        bool open = false;
        w.drawer->setPaneState(PaneState::Open, PaneDirectionRight, true, [&] { open = true; });
        // From rest: reach = g t^2 / 2.
        const double fall = std::sqrt(2 * kReach / (gravity * PaneMotion::kGravityUnit));
        w.process.advance(fall - 0.05);
        EXPECT_FALSE(open);
        EXPECT_LT(w.drawer->paneOffset(), kReach);
        EXPECT_FALSE(w.paneTakesTouches()) << "a moving pane is not for using";
        w.process.advance(0.1);
        EXPECT_TRUE(open);
        EXPECT_EQ(w.drawer->paneState(), PaneState::Open);
        // Uncovering the right drawer leaves the pane's x at minus the reach.
        EXPECT_EQ(w.drawer->paneView()->frame().x(), -kReach);
        EXPECT_EQ(w.drawer->currentDrawerDirection(), PaneDirectionRight);
    }
}

TEST(PaneDrawer, AnElasticStopThrowsTheOpeningPaneBackBeforeItRests) {
    PaneWorld w;
    w.drawer->setElasticity(0.6);
    w.drawer->setPaneState(PaneState::Open, PaneDirectionLeft, true);
    auto offsets = w.offsetsOver(3.0);
    // Exact equality: the pane must land precisely on kReach, not near it.
    auto firstHit = std::find(offsets.begin(), offsets.end(), kReach);
    ASSERT_NE(firstHit, offsets.end());
    // Elasticity 0.6 must throw the pane back more than 20 points after it first touches the stop,
    // and it must rest on the stop by 3 s.
    EXPECT_LT(*std::min_element(firstHit, offsets.end()), kReach - 20) << "it came off the stop";
    EXPECT_EQ(offsets.back(), kReach);
    EXPECT_EQ(w.drawer->paneState(), PaneState::Open);
}

TEST(PaneDrawer, DraggingRevealsAndLettingGoSettlesByPlaceOrThrow) {
    struct Case {
        const char* what;
        Point from, to;
        int steps;
        PaneState settles;
        PaneDirection direction;
    };
    // 60 frames for 90 points is 90 points a second, no throw; 5 frames for 60 points is a throw.
    for (const Case& c : {Case{"slow, past half way", {40, 300}, {200, 300}, 60, PaneState::Open, PaneDirectionLeft},
                          Case{"slow, short of half way", {40, 300}, {130, 300}, 60, PaneState::Closed, PaneDirectionNone},
                          Case{"thrown, short", {40, 300}, {100, 300}, 5, PaneState::Open, PaneDirectionLeft},
                          Case{"thrown leftwards", {280, 300}, {220, 300}, 5, PaneState::Open, PaneDirectionRight}}) {
        // A slow 160 points opens and a slow 90 points closes, while 60 points thrown opens. 280
        // to 220 pulls the pane left, which uncovers the right drawer.
        SCOPED_TRACE(c.what);
        PaneWorld w;
        w.slowDrag(c.from, c.to, c.steps);
        // Two seconds let the released pane come to rest before its state is read.
        w.process.advance(2);
        EXPECT_EQ(w.drawer->paneState(), c.settles);
        EXPECT_EQ(w.drawer->currentDrawerDirection(), c.direction);
    }
}

TEST(PaneDrawer, APaneFollowsTheFingerAndIsDraggedBackShut) {
    PaneWorld w;
    auto win = w.window;
    win->touchDown({40, 300});
    // Ten moves, one a frame, from 50 to 140: the finger ends 100 points from where it touched
    // down.
    for (int x = 50; x <= 140; x += 10) {
        w.process.advance(PaneDrawerController::kFrameInterval);
        win->touchMove({double(x), 300});
    }
    EXPECT_EQ(w.drawer->paneOffset(), 100) << "the finger moved 100 points";
    EXPECT_TRUE(w.drawerShown(PaneDirectionLeft));
    // Held still for 0.2 s before lifting, so the release carries no throw and the pane's place
    // alone decides.
    w.process.advance(0.2);
    win->touchUp({140, 300});
    w.process.advance(2);
    EXPECT_EQ(w.drawer->paneState(), PaneState::Closed) << "held still short of half way";

    // Opened without animation, then dragged back 160 points in 5 frames, which is a throw toward
    // closed.
    w.drawer->setPaneState(PaneState::Open, PaneDirectionLeft, false);
    w.slowDrag({300, 300}, {140, 300}, 5);
    w.process.advance(2);
    EXPECT_EQ(w.drawer->paneState(), PaneState::Closed);
}

TEST(PaneDrawer, NoDragRevealsWhereItIsTurnedOffOrThereIsNoDrawer) {
    {
        PaneWorld w;
        // With the left side turned off, the rightward drag has nothing to reveal, while the
        // leftward drag still opens the right drawer.
        w.drawer->setPaneDragRevealEnabled(false, PaneDirectionLeft);
        w.slowDrag({40, 300}, {200, 300}, 5);
        EXPECT_EQ(w.drawer->paneOffset(), 0);
        w.slowDrag({280, 300}, {120, 300}, 5);
        w.process.advance(2);
        EXPECT_EQ(w.drawer->currentDrawerDirection(), PaneDirectionRight) << "the other side still drags";
    }
    {
        PaneWorld w;  // no drawer above or below
        // A vertical drag; with no drawer above or below, nothing moves.
        w.slowDrag({160, 100}, {160, 400}, 5);
        EXPECT_EQ(w.drawer->paneOffset(), 0);
    }
}

TEST(PaneDrawer, ADragOnASliderMovesTheSliderNotThePane) {
    PaneWorld w;
    // Starts inside the slider's frame, so the slider takes the touch. Ending at 250, near its
    // right end, pushes the value above 0.9.
    w.slowDrag({70, 315}, {250, 315}, 5);
    EXPECT_EQ(w.drawer->paneOffset(), 0);
    EXPECT_EQ(w.drawer->paneState(), PaneState::Closed);
    EXPECT_GT(w.screen->slider->value(), 0.9f);
}

TEST(PaneDrawer, ABounceIsNotInterruptedByTheFinger) {
    PaneWorld w;
    w.drawer->bouncePaneOpenInDirection(PaneDirectionLeft);
    // 0.2 s into the bounce, a drag that would otherwise open the left drawer is ignored, and the
    // bounce still ends closed at 0.
    w.process.advance(0.2);
    w.slowDrag({100, 300}, {300, 300}, 5);
    w.process.advance(2);
    EXPECT_EQ(w.drawer->paneState(), PaneState::Closed);
    EXPECT_EQ(w.drawer->paneOffset(), 0);
}

TEST(PaneDrawer, ATapOnTheOpenPaneClosesItWhereThatIsOn) {
    for (bool tapToClose : {true, false}) {
        SCOPED_TRACE(tapToClose);
        PaneWorld w;
        w.drawer->setPaneTapToCloseEnabled(tapToClose, PaneDirectionLeft);
        w.drawer->setPaneState(PaneState::Open, PaneDirectionLeft, false);
        // The open pane takes no touches itself, so the tap reaches the container, which is
        // expected to close the pane only where tap-to-close is on.
        EXPECT_FALSE(w.paneTakesTouches());
        w.ui.tapAt({300, 300});
        w.process.advance(2);
        EXPECT_EQ(w.drawer->paneState(), tapToClose ? PaneState::Closed : PaneState::Open);
    }
}

TEST(PaneDrawer, TheUncoveredDrawerAppearsAndGoesWithThePane) {
    PaneWorld w;
    auto left = w.drawer->drawerViewControllerForDirection(PaneDirectionLeft);
    // The left drawer's controller turns visible as soon as the animated opening starts. It stops
    // being visible once the pane has closed, while the pane's controller stays visible.
    EXPECT_FALSE(left->isVisible());
    w.drawer->setPaneState(PaneState::Open, PaneDirectionLeft, true);
    EXPECT_TRUE(left->isVisible());
    w.process.advance(2);
    w.drawer->setPaneState(PaneState::Closed, true);
    w.process.advance(2);
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(w.drawer->paneViewController()->isVisible());
}

TEST(PaneDrawer, StylersShapeTheDrawerByHowFarThePaneIsOpenAndLeaveNoTrace) {
    PaneWorld w;
    auto drawerView = w.drawer->drawerView(PaneDirectionLeft);
    auto scale = PaneStyler::make(PaneStyler::Kind::Scale);
    auto fade = PaneStyler::make(PaneStyler::Kind::Fade);
    auto parallax = PaneStyler::make(PaneStyler::Kind::Parallax);
    w.drawer->addStylersForDirection({scale, fade, parallax}, PaneDirectionLeft);
    EXPECT_EQ(w.drawer->stylersForDirection(PaneDirectionLeft).size(), 3u);
    EXPECT_TRUE(w.drawer->stylersForDirection(PaneDirectionRight).empty());

    // A quarter of the way open: three quarters closed.
    w.window->touchDown({40, 300});
    w.process.advance(0.02);
    // One move of kReach/4 opens the pane a quarter, so each styler works at 0.75 closed.
    w.window->touchMove({40 + kReach / 4, 300});
    const double closed = 0.75;
    const auto& t = drawerView->layer().transform();
    EXPECT_NEAR(t.m11, 1 - (1 - ScaleStyler::kClosedScale) * closed, 1e-9);
    EXPECT_NEAR(drawerView->alpha(), 1 - closed, 1e-9);
    // Parallax shifts the drawer left by kClosedShift of the reach times how closed it is, scaled
    // by the scale styler's factor. Nothing moves vertically.
    EXPECT_NEAR(t.m41, -ParallaxStyler::kClosedShift * kReach * closed * t.m11, 1e-6);
    EXPECT_EQ(t.m42, 0);

    w.drawer->removeStylersForDirection({scale, fade, parallax}, PaneDirectionLeft);
    // Removing the stylers must put back the identity transform and alpha 1 at once, while the
    // finger is still down.
    EXPECT_EQ(drawerView->layer().transform(), Transform3D::identity());
    EXPECT_EQ(drawerView->alpha(), 1.0);
    // Lifts the finger that was put down at the start of this test.
    w.window->touchUp({40 + kReach / 4, 300});
}
