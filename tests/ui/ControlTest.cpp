/*
 * Tests the target-action rules of controls and the hit-testing rules of views. A Screen is the
 * target, and its log records which actions ran. screenInSlot places successive Screens at one
 * address, to check that a gone target is not taken for a new one living there. viewOf builds
 * fresh views of a given class for the table-driven hit-test cases; each is placed inside a
 * 100-point parent and probed at one point. The last test checks that a view has one superview,
 * that the last subview is hit first, and that a cycle is refused.
 */
#include <gtest/gtest.h>

#include <new>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

struct Screen {
    std::vector<std::string> log;
    void first() { log.push_back("first"); }
    // Logs differently when called without a sender, so a test can tell whether the control passed
    // itself.
    void second(const std::shared_ptr<Button>& sender) { log.push_back(sender ? "second" : "second without sender"); }
};

// A cell's set-up code runs on every reuse and adds the same pair again each time: it must not
// double, while different pairs run in the order they were added.
TEST(ControlTest, ActionsRunInTheOrderAddedAndARepeatedPairIsIgnored) {
    auto button = std::make_shared<Button>(Rect{0, 0, 80, 40});
    auto screen = std::make_shared<Screen>();
    // Three rounds of the same three additions, as a reused cell's set-up makes them. The pairs
    // already present are ignored each round.
    for (int reuse = 0; reuse < 3; ++reuse) {
        button->addTarget(screen, &Screen::second, ControlEventTouchUpInside);
        button->addTarget(screen, &Screen::first, ControlEventTouchUpInside);
        // The closure is a new object each round, yet the count stays 3, so the pair is matched by
        // its owner pointer and name.
        button->addAction(screen.get(), "closure", [&](const std::shared_ptr<Control>&) { screen->log.push_back("closure"); },
                          ControlEventTouchUpInside);
    }
    EXPECT_EQ(button->actionCount(ControlEventTouchUpInside), 3u);
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    // Order follows the first addition: second was added before first.
    EXPECT_EQ(screen->log, (std::vector<std::string>{"second", "first", "closure"}));

    screen->log.clear();
    button->sendActionsForControlEvents(ControlEventTouchDown);
    EXPECT_TRUE(screen->log.empty()) << "no pair was added for touch-down";

    // Removing one pair leaves the other two running in their original order.
    button->removeTarget(screen, &Screen::second, ControlEventTouchUpInside);
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(screen->log, (std::vector<std::string>{"first", "closure"}));
}

TEST(ControlTest, AGoneTargetIsNotCalled) {
    auto button = std::make_shared<Button>(Rect{0, 0, 80, 40});
    auto screen = std::make_shared<Screen>();
    button->addTarget(screen, &Screen::first, ControlEventTouchUpInside);
    // The weak pointer only checks that the button holds no strong reference to its target.
    std::weak_ptr<Screen> weak = screen;
    screen.reset();
    EXPECT_TRUE(weak.expired()) << "a control does not keep its target alive";
    button->sendActionsForControlEvents(ControlEventTouchUpInside);  // must not touch the gone screen
}

// An object made apart from its control block: once it goes, its address is free for the next
// object while the pairs still hold the old block.
std::shared_ptr<Screen> screenInSlot() {
    // The static storage outlives every Screen placed in it, and the deleter only runs the
    // destructor, so the bytes are never freed and each call returns the same address. A call is
    // only valid once the previous Screen is gone.
    alignas(Screen) static unsigned char slot[sizeof(Screen)];
    return std::shared_ptr<Screen>(new (slot) Screen, [](Screen* s) { s->~Screen(); });
}

TEST(ControlTest, ANewTargetWhereAGoneOneLivedIsNotTakenForARepeat) {
    auto button = std::make_shared<Button>(Rect{0, 0, 80, 40});
    auto old = screenInSlot();
    const void* address = old.get();
    button->addTarget(old, &Screen::first, ControlEventTouchUpInside);
    old.reset();
    auto fresh = screenInSlot();
    // Here is the same address for a different object. The pair added below must be told apart
    // from the gone one by more than its address.
    ASSERT_EQ(fresh.get(), address);
    button->addTarget(fresh, &Screen::first, ControlEventTouchUpInside);
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(fresh->log, (std::vector<std::string>{"first"}));
    // A count of 1 means the pair for the gone Screen is no longer counted alongside the new one.
    EXPECT_EQ(button->actionCount(ControlEventTouchUpInside), 1u);
}

// Makes a fresh view of class V, set up by `tweak`.
template <class V>
std::function<std::shared_ptr<View>()> viewOf(std::function<void(V&)> tweak = {}) {
    // tweak is captured by copy, so each call of the returned function makes and sets up a new
    // view. An empty tweak leaves the class defaults.
    return [tweak] {
        auto v = std::make_shared<V>();
        if (tweak) tweak(*v);
        return v;
    };
}

TEST(ControlTest, HitTestingPassesOverWhatCannotTakeTouches) {
    testing_support::TestProcess process;
    struct Case {
        const char* name;
        std::function<std::shared_ptr<View>()> make;
        bool takesTouch;
    } cases[] = {
        {"plain view", viewOf<View>(), true},
        {"label (off by default)", viewOf<Label>(), false},
        {"image view (off by default)", viewOf<ImageView>(), false},
        {"label turned on", viewOf<Label>([](Label& l) { l.setUserInteractionEnabled(true); }), true},
        {"hidden", viewOf<View>([](View& v) { v.setHidden(true); }), false},
        {"transparent", viewOf<View>([](View& v) { v.setAlpha(0.0); }), false},
        {"nearly transparent", viewOf<View>([](View& v) { v.setAlpha(0.005); }), false},
        {"faint but visible", viewOf<View>([](View& v) { v.setAlpha(0.02); }), true},
        {"disabled button", viewOf<Button>([](Button& b) { b.setEnabled(false); }), false},
        {"selected button", viewOf<Button>([](Button& b) { b.setSelected(true); }), true},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh parent, and the child at {10,10,50,50} covers the probe point
        // (20, 20).
        auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
        auto child = c.make();
        child->setFrame({10, 10, 50, 50});
        parent->addSubview(child);
        // Among the alpha cases, 0.005 is passed over and 0.02 is hit, so the cut-off lies between
        // them. A disabled button is passed over, while a selected one still takes touches.
        auto hit = parent->hitTest({20, 20});
        EXPECT_EQ(hit == child, c.takesTouch) << c.name;
        if (!c.takesTouch) {
            EXPECT_EQ(hit, parent) << c.name << ": the touch falls to the view beneath";
        }
    }
}

TEST(ControlTest, AViewHasOneParentAndTheFrontmostSiblingIsHit) {
    testing_support::TestProcess process;
    // Both children cover (5, 5), so the hit tests show which sibling is in front.
    auto a = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto b = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto low = std::make_shared<View>(Rect{0, 0, 50, 50});
    auto high = std::make_shared<View>(Rect{0, 0, 50, 50});
    a->addSubview(low);
    a->addSubview(high);
    EXPECT_EQ(a->hitTest({5, 5}), high);
    // bringSubviewToFront moves low to the end of subviews, and the last subview is hit first.
    a->bringSubviewToFront(low);
    EXPECT_EQ(a->hitTest({5, 5}), low);
    EXPECT_EQ(a->subviews(), (std::vector<std::shared_ptr<View>>{high, low}));

    // Adding low to b takes it out of a first, since a view has one superview.
    b->addSubview(low);
    EXPECT_EQ(low->superview(), b);
    EXPECT_EQ(a->subviews(), (std::vector<std::shared_ptr<View>>{high}));
    EXPECT_EQ(a->hitTest({5, 5}), high);

    low->addSubview(b);  // would make a cycle: refused
    EXPECT_EQ(b->superview(), nullptr);
    // Removing low leaves b with no subviews.
    low->removeFromSuperview();
    EXPECT_TRUE(b->subviews().empty());
    EXPECT_EQ(low->superview(), nullptr);
}

}  // namespace
