/*
 * Keeps the push alerts that wait behind the one on screen, with a running total of their text
 * bytes. show first drops entries whose alerts came up or went, and ignores a duplicate of one
 * still waiting. It then makes room by setting aside the oldest entry that allows it, raises the
 * alert, and records it only while it still waits. Set-asides are counted, and at most one delayed
 * log line per burst reports them.
 */
#include "app/PushNotices.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

void PushNotices::show(const PushMsgModel& message, int tag, const std::string& button, bool mayBeSetAside) {
    // Pruning comes first, so the duplicate check and both limits count only alerts still queued.
    forgetShown();
    const auto same = [&](const Waiting& w) {
        return w.type == message.type && w.orderID == message.orderID && w.title == message.title &&
               w.content == message.content;
    };
    // The service repeats itself: the notice already waits and says all this one says.
    if (std::any_of(waiting_.begin(), waiting_.end(), same)) return;

    Waiting notice{{}, mayBeSetAside, message.type, message.orderID, message.title, message.content};
    // The loop stops once both limits hold or nothing may be set aside. In the latter case the
    // notice still shows, and alerts that must stay can pass the limits.
    while ((waiting_.size() >= kMostWaiting || waitingBytes_ + notice.bytes() > kMostWaitingBytes) &&
           setAsideOldest()) {
    }
    auto alert = std::make_shared<platform::AlertView>(message.title, message.content, delegate_, button,
                                                       std::vector<std::string>{});
    alert->setTag(tag);
    alert->show();
    if (alert->phase() != platform::QueuedAlert::Phase::Waiting) return;  // up at once
    notice.alert = alert;
    waitingBytes_ += notice.bytes();
    waiting_.push_back(std::move(notice));
}

void PushNotices::forgetShown() {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        auto alert = it->alert.lock();
        if (alert && alert->phase() == platform::QueuedAlert::Phase::Waiting) {
            ++it;
            continue;
        }
        // Keeps waitingBytes_ equal to the sum of bytes() over waiting_.
        waitingBytes_ -= it->bytes();
        it = waiting_.erase(it);
    }
}

bool PushNotices::setAsideOldest() {
    auto oldest = std::find_if(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return w.mayBeSetAside; });
    if (oldest == waiting_.end()) return false;
    // Still waiting, it goes without ever showing and without its delegate hearing of it.
    if (auto alert = oldest->alert.lock()) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    waitingBytes_ -= oldest->bytes();
    waiting_.erase(oldest);
    ++setAside_;
    // Only the first set-aside of a burst posts the report. Later ones only raise setAside_ until
    // the report runs and resets it.
    if (!reportDue_) {
        reportDue_ = true;
        std::weak_ptr<PushNotices> weak = weak_from_this();
        platform::mainLoop().postAfter(kSetAsideReportDelay, [weak] {
            if (auto self = weak.lock()) self->reportSetAside();
        });
    }
    return true;
}

void PushNotices::reportSetAside() {
    reportDue_ = false;
    platform::Log::line(std::to_string(setAside_) + " push notice" + (setAside_ == 1 ? " was" : "s were") +
                        " not shown: past " + std::to_string(kMostWaiting) +
                        " waiting behind the alert on screen (or " + std::to_string(kMostWaitingBytes / (1024 * 1024)) +
                        " MB of their texts), the newest are kept");
    setAside_ = 0;
}
