#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/SpecialBlock.h"
#include "platform/ui/Button.h"
#include "util/WKTimerHolder.h"

// The button that asks for a verification code. A tap (allowed by `clickBlock`, when one is set)
// starts a countdown of `maxTime` one-second ticks: the button is disabled and shows the seconds
// left, then shows "获取验证码" and is enabled again one tick after the last number. Timed actions
// in `specialOperationArray` run on their ticks. The button sends no request itself.
class WKCodeButton : public platform::Button, public WKTimerHolderDelegate {
public:
    static constexpr const char* kNormalTitle = "获取验证码";
    static constexpr std::uint64_t kDefaultMaxTime = 30;
    static constexpr double kTickInterval = 1.0;

    WKCodeButton();
    explicit WKCodeButton(platform::Rect frame);
    std::string className() const override { return "WKCodeButton"; }

    // Sets the title label and the normal state's title; keeps nothing of its own.
    void setNormalTitle(const std::string& title);

    // Asked on a tap whether a countdown starts; none: every tap starts one.
    void setClickBlock(std::function<bool()> block) { clickBlock_ = std::move(block); }
    // Asked after the last tick whether a new countdown starts at once.
    void setCountEndBlock(std::function<bool()> block) { countEndBlock_ = std::move(block); }

    bool isCounting() const { return isCounting_; }
    bool countStartBlockFinished() const { return countStartBlockFinished_; }
    // True starts a countdown.
    void setCountStartBlockFinished(bool finished);

    // Starts a countdown (a running one begins again).
    void initTimer();
    void onWKTimerFired(WKTimerHolder& holder) override;
    // The button's own touch-up-inside action, added before any of a screen's.
    void click(const std::shared_ptr<platform::Control>& sender);

    std::uint64_t maxTime = kDefaultMaxTime;
    // Ticks handled since the current countdown started.
    std::uint64_t count = 0;
    std::vector<std::shared_ptr<SpecialBlock>> specialOperationArray;
    std::shared_ptr<WKTimerHolder> timerHolder = std::make_shared<WKTimerHolder>();

private:
    void setUp();

    std::function<bool()> clickBlock_;
    std::function<bool()> countEndBlock_;
    bool isCounting_ = false;
    bool countStartBlockFinished_ = false;
};
