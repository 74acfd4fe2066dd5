#include "util/WKTimerHolder.h"

#include "platform/foundation/Process.h"

WKTimerHolder::~WKTimerHolder() {
    // The timer's callback points at this holder: it must not outlive it.
    if (timer_) timer_->invalidate();
}

void WKTimerHolder::startTimer(double seconds, bool repeats, std::weak_ptr<WKTimerHolderDelegate> delegate) {
    repeats_ = repeats;
    timerDelegate_ = std::move(delegate);
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    timer_ = platform::mainLoop().scheduleTimer(seconds, repeats, [this](platform::Timer& timer) { onTimer(timer); });
}

void WKTimerHolder::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    timerDelegate_.reset();
}

void WKTimerHolder::onTimer(platform::Timer& timer) {
    // A spent one-shot timer is dropped first, so that the delegate may start a new one from its tick.
    if (!timer.repeats() && timer_.get() == &timer) timer_.reset();
    if (auto delegate = timerDelegate_.lock()) delegate->onWKTimerFired(*this);
}
