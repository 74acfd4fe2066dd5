/*
 * Exercises Switch and Slider through UIDriver taps and drags. The fixture's add() puts a control
 * on the key window and logs each value-changed event into `changes`. valueAnimation finds the
 * Animator's running "value" animation, if there is one, which tells animated changes apart from
 * immediate ones.
 */
#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing_support::TestProcess;
using testing_support::UIDriver;

namespace {

struct SwitchSliderTest : ::testing::Test {
    TestProcess process;
    UIDriver ui{process};
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::vector<std::string> changes;

    void SetUp() override { window->makeKeyAndVisible(); }
    template <class Control>
    std::shared_ptr<Control> add(std::shared_ptr<Control> control) {
        window->addSubview(control);
        // The action has no target, only the closure, and it fires on ControlEventValueChanged
        // alone, so `changes` counts value changes.
        control->addAction(
            nullptr, "log", [this](const std::shared_ptr<platform::Control>&) { changes.push_back("changed"); },
            ControlEventValueChanged);
        return control;
    }
    std::optional<PropertyAnimation> valueAnimation(const View& view) {
        for (auto& a : Animator::shared()->animationsFor(view))
            if (a.key == "value") return a;
        return std::nullopt;
    }
};

TEST_F(SwitchSliderTest, ATapFlipsTheSwitchAndItsKnobSlidesOnTheClock) {
    // The 200 x 200 frame asked for is replaced by the switch's fixed size; only the origin is
    // kept.
    auto toggle = add(std::make_shared<Switch>(Rect{20, 100, 200, 200}));
    EXPECT_EQ(toggle->frame(), (Rect{20, 100, Switch::kWidth, Switch::kHeight})) << "a switch has the phone's size";
    ASSERT_TRUE(ui.tap(toggle));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes.size(), 1u);
    auto slide = valueAnimation(*toggle);
    ASSERT_TRUE(slide);
    // The knob's animation runs over the value from 0 to 1 and lasts kToggleDuration.
    EXPECT_EQ(std::get<double>(slide->from), 0);
    EXPECT_EQ(std::get<double>(slide->to), 1);
    EXPECT_EQ(slide->duration, Switch::kToggleDuration);

    toggle->setOn(false);  // in code, not animated, and nobody is told
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(valueAnimation(*toggle));
    EXPECT_EQ(changes.size(), 1u);
    toggle->setEnabled(false);
    // A disabled switch ignores the tap, so it stays off.
    ui.tap(toggle);
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(SwitchSliderTest, TheSliderThumbFollowsTheFinger) {
    // 200 points wide: the thumb's centre travels from 14 to 186.
    auto slider = add(std::make_shared<Slider>(Rect{60, 200, 200, 34}));
    slider->setMinimumValue(0);
    slider->setMaximumValue(10);
    EXPECT_EQ(slider->thumbRectForFraction(0), (Rect{0, 3, 28, 28}));
    EXPECT_EQ(slider->thumbRectForFraction(1), (Rect{172, 3, 28, 28}));
    // The drag starts at the thumb's centre for value 0, which is 60 + 14. It ends a quarter of
    // the 172-point travel further on, which gives 2.5 on a 0..10 range.
    ui.drag({74, 217}, {60 + 14 + 172 * 0.25, 217});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    EXPECT_GT(changes.size(), 1u) << "continuous: every move tells";
    // 103 is the thumb's left edge at 2.5. Dragging past the track's right end clamps the value to
    // the maximum.
    ui.drag({103, 217}, {400, 217});
    EXPECT_FLOAT_EQ(slider->value(), 10.0f) << "beyond the end is the maximum";

    changes.clear();
    slider->setContinuous(false);
    // 246 is the thumb's centre at value 10 (60 + 186). Dragging to the track's left edge gives 0.
    ui.drag({246, 217}, {60, 217});
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(changes.size(), 1u) << "not continuous: only the end tells";

    slider->setValue(5, true);
    auto move = valueAnimation(*slider);
    ASSERT_TRUE(move);
    // The animation runs on the fraction of the range, so a value of 5 on 0..10 ends at 0.5.
    EXPECT_EQ(std::get<double>(move->to), 0.5);
    process.advance(Slider::kValueDuration);
    EXPECT_FALSE(valueAnimation(*slider));
}

}  // namespace
