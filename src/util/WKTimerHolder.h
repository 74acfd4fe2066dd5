#pragma once
#include <memory>

#include "platform/foundation/RunLoop.h"

class WKTimerHolder;

// Receives the ticks of a WKTimerHolder. Held weakly: a delegate that is gone makes the ticks
// do nothing while the timer keeps running.
class WKTimerHolderDelegate {
public:
    virtual ~WKTimerHolderDelegate() = default;
    virtual void onWKTimerFired(WKTimerHolder& holder) = 0;
};

// Owns one repeating or one-shot timer on the main run loop and forwards each tick to its weak
// delegate. The timer holds the holder only weakly, so whoever owns the holder decides its life:
// when the holder goes, its timer is invalidated with it.
class WKTimerHolder {
public:
    WKTimerHolder() = default;
    ~WKTimerHolder();
    WKTimerHolder(const WKTimerHolder&) = delete;
    WKTimerHolder& operator=(const WKTimerHolder&) = delete;

    // Replaces a running timer; intervals do not add up.
    void startTimer(double seconds, bool repeats, std::weak_ptr<WKTimerHolderDelegate> delegate);
    // Safe when nothing runs.
    void stopTimer();

    void setTimerDelegate(std::weak_ptr<WKTimerHolderDelegate> delegate) { timerDelegate_ = std::move(delegate); }
    std::shared_ptr<WKTimerHolderDelegate> timerDelegate() const { return timerDelegate_.lock(); }

    bool isRunning() const { return timer_ != nullptr; }
    bool repeats() const { return repeats_; }

private:
    void onTimer(platform::Timer& timer);

    std::shared_ptr<platform::Timer> timer_;
    bool repeats_ = false;
    std::weak_ptr<WKTimerHolderDelegate> timerDelegate_;
};
