/*
 * Buffers a page's alert texts on their way to the hook and trims the alerts the hook puts up. add
 * and take share one posted flag, so only one delivery is posted per batch. show notes which
 * queued alerts each hook call created and dismisses every waiting one but the newest. drop clears
 * both sides.
 */
#include "platform/ui/PageAlerts.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

void dismiss(QueuedAlert& alert) { alert.dismissWithClickedButtonIndex(alert.cancelButtonIndex(), false); }

}  // namespace

bool PageAlerts::add(std::string text) {
    // Room is made by dropping the last text on its way, never the new one. For example, with 64
    // held, the 64th goes and the new text becomes the 64th. A text over the byte bound by itself
    // empties the list and is still kept.
    while (!texts_.empty() && (texts_.size() >= kMaxOnTheirWay || bytes_ + text.size() > kMaxBytesOnTheirWay)) {
        bytes_ -= texts_.back().size();
        texts_.pop_back();
        ++passedOver_;
    }
    bytes_ += text.size();
    texts_.push_back(std::move(text));
    // True only for the first add since the last take or drop.
    return !std::exchange(posted_, true);
}

PageAlerts::Batch PageAlerts::take() {
    Batch batch{std::exchange(texts_, {}), std::exchange(passedOver_, 0)};
    bytes_ = 0;
    posted_ = false;
    return batch;
}

void PageAlerts::show(const std::function<void()>& hook) {
    const auto before = QueuedAlert::queue();
    hook();
    for (const auto& alert : QueuedAlert::queue())
        if (std::find(before.begin(), before.end(), alert) == before.end()) shown_.push_back(alert);
    // Forgets alerts that were freed or have left the queue before choosing which to keep.
    std::erase_if(shown_, [](const std::weak_ptr<QueuedAlert>& held) {
        auto alert = held.lock();
        return !alert || !alert->isQueued();
    });
    // Newest last: each waiting one but the newest goes, without its delegate hearing of it.
    bool newestSeen = false;
    for (auto held = shown_.rbegin(); held != shown_.rend(); ++held) {
        auto alert = held->lock();
        if (!alert || alert->isVisible()) continue;
        if (std::exchange(newestSeen, true)) dismiss(*alert);
    }
}

void PageAlerts::drop(bool all) {
    texts_.clear();
    bytes_ = 0;
    passedOver_ = 0;
    posted_ = false;
    for (const auto& held : std::exchange(shown_, {}))
        if (auto alert = held.lock(); alert && alert->isQueued() && (all || !alert->isVisible())) dismiss(*alert);
}

}  // namespace platform
