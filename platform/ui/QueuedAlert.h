#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

// What alerts and action sheets share: a title and buttons, and a place in the process's queue.
// Alerts and sheets show one at a time, first in, first out: one shown while another is up waits
// behind it and appears when that one has gone. Coming and going take their time on the clock, as
// on the phone: the will-present call comes as the alert starts to appear, did-present when it is
// in place; a tapped alert's will-dismiss comes at the tap, did-dismiss when it has gone, and only
// then does the next one start to appear. While one is up (or going), touches do not reach the app.
class QueuedAlert : public View {
public:
    static constexpr double kPresentDuration = 0.3;
    static constexpr double kDismissDuration = 0.3;
    enum class Phase { Waiting, Presenting, Presented, Dismissing, Gone };

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    std::size_t numberOfButtons() const { return buttons_.size(); }
    std::string buttonTitleAtIndex(long index) const;
    long indexOfButtonTitled(const std::string& title) const;
    long cancelButtonIndex() const { return cancelIndex_; }

    // Queued; starts to appear now when nothing else is up.
    void show();
    // On screen now (first in the queue), coming, shown or going.
    bool isVisible() const;
    bool isQueued() const;
    Phase phase() const { return phase_; }
    // How far the current phase has come at `now`: 0 as it starts, 1 when it is done.
    double phaseProgress(double now) const;
    // The user's tap on a button of an alert that is coming or shown: the delegate hears of it,
    // the alert goes, the next one comes.
    void tapButtonAtIndex(long index);
    // Gone in code, without the delegate hearing of it; at once when not animated.
    void dismissWithClickedButtonIndex(long index, bool animated);

    // The queue of the current process: the visible alert first.
    static std::vector<std::shared_ptr<QueuedAlert>> queue();
    static std::shared_ptr<QueuedAlert> visibleAlert();
    static std::shared_ptr<QueuedAlert> alertWithTag(int tag);

protected:
    long addButton(std::string title);
    void resetButtons(std::vector<std::string> titles) { buttons_ = std::move(titles); }
    void setCancelButtonIndex(long i) { cancelIndex_ = i; }
    // Hooks for the delegate calls of each kind.
    virtual void willPresent() {}
    virtual void didPresent() {}
    virtual void clicked(long index) { (void)index; }
    virtual void willDismiss(long index) { (void)index; }
    virtual void didDismiss(long index) { (void)index; }

private:
    friend struct AlertQueue;
    void present();
    void dismiss(long index, bool animated, bool tellDelegate);
    void enterPhase(Phase phase, double duration);
    std::string title_;
    std::vector<std::string> buttons_;
    long cancelIndex_ = -1;
    Phase phase_ = Phase::Gone;
    double phaseStart_ = 0;
    double phaseDuration_ = 0;
    std::uint64_t phaseTask_ = 0;
};

}  // namespace platform
