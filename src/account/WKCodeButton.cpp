#include "account/WKCodeButton.h"

#include "platform/foundation/Text.h"

WKCodeButton::WKCodeButton() { setUp(); }

WKCodeButton::WKCodeButton(platform::Rect frame) : platform::Button(frame) { setUp(); }

void WKCodeButton::setUp() {
    setNormalTitle(kNormalTitle);
    // The sender is this button: the closure needs no pointer of its own to it.
    addAction(this, "click:", [](const std::shared_ptr<platform::Control>& sender) {
        if (auto button = std::dynamic_pointer_cast<WKCodeButton>(sender)) button->click(sender);
    }, platform::ControlEventTouchUpInside);
}

void WKCodeButton::setNormalTitle(const std::string& title) {
    // A button still being made has no label yet; it takes the normal title once it has one.
    if (auto label = titleLabel()) label->setText(title);
    setTitle(title, platform::ControlStateNormal);
}

void WKCodeButton::click(const std::shared_ptr<platform::Control>&) {
    setCountStartBlockFinished(clickBlock_ ? clickBlock_() : true);
}

void WKCodeButton::setCountStartBlockFinished(bool finished) {
    countStartBlockFinished_ = finished;
    if (finished) initTimer();
}

void WKCodeButton::initTimer() {
    timerHolder->startTimer(kTickInterval, true, self<WKCodeButton>());
    count = 0;
    isCounting_ = true;
    setEnabled(false);
    // The title keeps "获取验证码" until the first tick, one interval later.
}

void WKCodeButton::onWKTimerFired(WKTimerHolder&) {
    setNormalTitle(platform::format("%lus", maxTime - count));
    const std::uint64_t previous = count++;
    if (previous >= maxTime) {
        setNormalTitle(kNormalTitle);
        timerHolder->stopTimer();
        isCounting_ = false;
        setEnabled(true);
        if (countEndBlock_) setCountStartBlockFinished(countEndBlock_());
    }
    // Unsigned on purpose: past the end the position wraps and matches no action's time.
    const std::uint64_t position = maxTime - 1 - count;
    // An action may append to the list; those added now wait for a later tick.
    const auto actions = specialOperationArray;
    for (const auto& action : actions)
        if (action && action->specialTime == position && action->specialBlock) action->specialBlock();
}
