/*
 * Runs the process's alert queue. AlertQueue holds strong references in arrival order, and the
 * front entry is the visible one. show enqueues an alert as Waiting, presentFront starts a waiting
 * front Presenting, and a timer then makes it Presented. dismiss takes it through Dismissing to
 * Gone, removes it and presents the next front. Each phase change goes through enterPhase, which
 * cancels the pending phase timer so an earlier step cannot fire later.
 */
#include "platform/ui/QueuedAlert.h"

#include <algorithm>

#include "platform/foundation/Process.h"

namespace platform {

struct AlertQueue {
    std::vector<std::shared_ptr<QueuedAlert>> alerts;

    static AlertQueue& current() { return *Process::current().single<AlertQueue>(); }
    // The front alert starts to appear when it is still waiting.
    void presentFront() {
        // Does nothing when the front is already presenting or further along, so it can be called
        // after every show and removal.
        if (!alerts.empty() && alerts.front()->phase_ == QueuedAlert::Phase::Waiting) alerts.front()->present();
    }
    void remove(const QueuedAlert* alert) {
        std::erase_if(alerts, [&](const auto& a) { return a.get() == alert; });
    }
};

std::string QueuedAlert::buttonTitleAtIndex(long index) const {
    // Out-of-range indexes, including the -1 cancel default, answer an empty title.
    if (index < 0 || static_cast<std::size_t>(index) >= buttons_.size()) return {};
    return buttons_[static_cast<std::size_t>(index)];
}

long QueuedAlert::indexOfButtonTitled(const std::string& title) const {
    auto it = std::find(buttons_.begin(), buttons_.end(), title);
    return it == buttons_.end() ? -1 : static_cast<long>(it - buttons_.begin());
}

long QueuedAlert::addButton(std::string title) {
    buttons_.push_back(std::move(title));
    // A new button's index is its position: the third button added answers 2.
    return static_cast<long>(buttons_.size()) - 1;
}

void QueuedAlert::enterPhase(Phase phase, double duration) {
    auto& loop = mainLoop();
    loop.cancel(phaseTask_);
    phaseTask_ = 0;
    phase_ = phase;
    phaseStart_ = loop.now();
    phaseDuration_ = duration;
}

// A zero duration, or a phase already over, answers 1. For example, 0.15 s into a 0.3 s phase
// answers 0.5. The result is clamped at 0 when now is before the start.
double QueuedAlert::phaseProgress(double now) const {
    if (phaseDuration_ <= 0 || now >= phaseStart_ + phaseDuration_) return 1;
    return std::max(0.0, (now - phaseStart_) / phaseDuration_);
}

void QueuedAlert::show() {
    // Showing an alert that is already queued is ignored, so it never appears twice in the queue.
    if (isQueued()) return;
    auto& q = AlertQueue::current();
    q.alerts.push_back(self<QueuedAlert>());
    enterPhase(Phase::Waiting, 0);
    q.presentFront();
}

void QueuedAlert::present() {
    // keep holds the alert alive while willPresent runs, since the delegate may dismiss it and the
    // queue then drops its reference.
    auto keep = self<QueuedAlert>();
    enterPhase(Phase::Presenting, kPresentDuration);
    willPresent();
    if (phase_ != Phase::Presenting) return;  // the delegate dismissed it at once
    // The timer holds a strong reference. A dismiss before it fires cancels it through enterPhase.
    phaseTask_ = mainLoop().postAfter(kPresentDuration, [keep] {
        keep->phaseTask_ = 0;
        keep->enterPhase(Phase::Presented, 0);
        keep->didPresent();
    });
}

bool QueuedAlert::isVisible() const {
    auto& q = AlertQueue::current();
    return !q.alerts.empty() && q.alerts.front().get() == this;
}

bool QueuedAlert::isQueued() const {
    auto& q = AlertQueue::current();
    return std::any_of(q.alerts.begin(), q.alerts.end(), [&](const auto& a) { return a.get() == this; });
}

void QueuedAlert::tapButtonAtIndex(long index) {
    // Taps on alerts that are waiting, going or gone are ignored. clicked runs before willDismiss.
    if (!isVisible() || (phase_ != Phase::Presenting && phase_ != Phase::Presented)) return;
    auto keep = self<QueuedAlert>();
    clicked(index);
    dismiss(index, true, true);
}

void QueuedAlert::dismissWithClickedButtonIndex(long index, bool animated) {
    // A dismiss on an alert already going, or one not in the queue, is ignored.
    if (!isQueued() || phase_ == Phase::Dismissing) return;
    dismiss(index, animated, false);
}

void QueuedAlert::dismiss(long index, bool animated, bool tellDelegate) {
    auto keep = self<QueuedAlert>();
    auto& q = AlertQueue::current();
    if (!isVisible()) {  // still waiting: it never shows
        q.remove(this);
        enterPhase(Phase::Gone, 0);
        return;
    }
    if (tellDelegate) willDismiss(index);
    // gone removes the alert first and presents the next front last, so the next alert's
    // willPresent comes after this one's didDismiss.
    auto gone = [keep, index, tellDelegate] {
        AlertQueue::current().remove(keep.get());
        keep->enterPhase(Phase::Gone, 0);
        if (tellDelegate) keep->didDismiss(index);
        AlertQueue::current().presentFront();
    };
    if (!animated) {
        gone();
        return;
    }
    enterPhase(Phase::Dismissing, kDismissDuration);
    // During the delay the alert stays at the front, so isVisible stays true and the next alert
    // keeps waiting.
    phaseTask_ = mainLoop().postAfter(kDismissDuration, gone);
}

// Returns a copy of the queue, so a caller may dismiss alerts while iterating it.
std::vector<std::shared_ptr<QueuedAlert>> QueuedAlert::queue() { return AlertQueue::current().alerts; }

std::shared_ptr<QueuedAlert> QueuedAlert::visibleAlert() {
    auto& q = AlertQueue::current();
    return q.alerts.empty() ? nullptr : q.alerts.front();
}

std::shared_ptr<QueuedAlert> QueuedAlert::alertWithTag(int tag) {
    for (auto& a : AlertQueue::current().alerts)
        if (a->tag() == tag) return a;
    return nullptr;
}

}  // namespace platform
