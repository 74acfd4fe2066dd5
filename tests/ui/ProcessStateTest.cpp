/*
 * Checks that a TestProcess owns all process-wide UI state: the animations switch, registered nibs
 * and storyboards, and whatever their factories capture. It also checks that the Animator records
 * or skips animations as that switch and performWithoutAnimation say.
 */
#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using testing_support::TestProcess;

namespace {

// What one process sets up (animations switched off, a nib, a storyboard whose scene factory holds
// a fixture of its own) is gone when the next process starts, fixture and all.
TEST(ProcessState, SwitchesAndRegistriesEndWithTheirProcess) {
    auto fixture = std::make_shared<int>(7);
    std::weak_ptr<int> held = fixture;
    {
        TestProcess first;
        Animator::setAnimationsEnabled(false);
        Nib::registerNib("ProcessStateNib", [](const std::shared_ptr<void>&) {
            return std::vector<std::shared_ptr<View>>{std::make_shared<View>()};
        });
        Storyboard::define("ProcessStateBoard")->registerScene("Scene", [fixture] {
            return std::make_shared<ViewController>();
        });
        // After this the scene factory's capture is the only owner of the int, so `held` stays
        // live only while the first process's storyboard registry keeps the factory.
        fixture.reset();
        EXPECT_FALSE(Animator::areAnimationsEnabled());
        EXPECT_FALSE(held.expired());
    }
    EXPECT_TRUE(held.expired()) << "the scene factory outlived its process";

    TestProcess second;
    EXPECT_TRUE(Animator::areAnimationsEnabled());
    EXPECT_FALSE(Nib::exists("ProcessStateNib"));
    EXPECT_FALSE(Storyboard::exists("ProcessStateBoard"));
    auto view = std::make_shared<View>();
    // Animations are on again in the second process, so this records one animation instead of
    // setting alpha at once.
    View::animate(1.0, [&] { view->setAlpha(0.5); });
    EXPECT_EQ(Animator::shared()->animationsFor(*view).size(), 1u);
}

TEST(ProcessState, AnimationsSwitchedOffChangeAtOnce) {
    TestProcess process;
    auto view = std::make_shared<View>();
    Animator::setAnimationsEnabled(false);
    View::animate(1.0, [&] { view->setAlpha(0.5); });
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_FALSE(Animator::shared()->hasRunningAnimations());
    Animator::setAnimationsEnabled(true);
    // performWithoutAnimation overrides the enabled switch for the block it runs.
    View::performWithoutAnimation([&] { View::animate(1.0, [&] { view->setAlpha(1.0); }); });
    EXPECT_FALSE(Animator::shared()->hasRunningAnimations());
}

}  // namespace
