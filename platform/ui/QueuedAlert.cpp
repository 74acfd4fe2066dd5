#include "platform/ui/QueuedAlert.h"

#include <algorithm>

#include "platform/foundation/Process.h"

namespace platform {

struct AlertQueue {
    std::vector<std::shared_ptr<QueuedAlert>> alerts;

    static AlertQueue& current() { return *Process::current().single<AlertQueue>(); }
    // Presents the front alert when it has not been presented yet.
    void presentFront() {
        if (alerts.empty() || presented == alerts.front().get()) return;
        auto front = alerts.front();
        presented = front.get();
        front->willPresent();
        front->didPresent();
    }
    const QueuedAlert* presented = nullptr;
};

std::string QueuedAlert::buttonTitleAtIndex(long index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= buttons_.size()) return {};
    return buttons_[static_cast<std::size_t>(index)];
}

long QueuedAlert::indexOfButtonTitled(const std::string& title) const {
    auto it = std::find(buttons_.begin(), buttons_.end(), title);
    return it == buttons_.end() ? -1 : static_cast<long>(it - buttons_.begin());
}

long QueuedAlert::addButton(std::string title) {
    buttons_.push_back(std::move(title));
    return static_cast<long>(buttons_.size()) - 1;
}

void QueuedAlert::show() {
    auto& q = AlertQueue::current();
    auto me = self<QueuedAlert>();
    if (std::find(q.alerts.begin(), q.alerts.end(), me) != q.alerts.end()) return;
    q.alerts.push_back(me);
    q.presentFront();
}

bool QueuedAlert::isVisible() const {
    auto& q = AlertQueue::current();
    return !q.alerts.empty() && q.alerts.front().get() == this;
}

bool QueuedAlert::isQueued() const {
    auto& q = AlertQueue::current();
    return std::any_of(q.alerts.begin(), q.alerts.end(), [&](const auto& a) { return a.get() == this; });
}

void QueuedAlert::leave() {
    auto& q = AlertQueue::current();
    bool wasFront = isVisible();
    std::erase_if(q.alerts, [&](const auto& a) { return a.get() == this; });
    if (wasFront) {
        q.presented = nullptr;
        q.presentFront();
    }
}

void QueuedAlert::tapButtonAtIndex(long index) {
    if (!isVisible()) return;
    auto keep = self<QueuedAlert>();
    clicked(index);
    willDismiss(index);
    leave();
    didDismiss(index);
}

void QueuedAlert::dismissWithClickedButtonIndex(long, bool) {
    auto keep = self<QueuedAlert>();
    leave();
}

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
