/*
 * Keeps a started flag and an ordered table of observers keyed by increasing ids. An
 * implementation calls statusChanged after a change; it tells each observer still present and then
 * posts the change notification when a Process exists. Starting and stopping only flip the flag.
 */
#include "platform/net/Reachability.h"

#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"

namespace platform {

bool Reachability::startNotifier() {
    notifying_ = true;
    return true;
}

void Reachability::stopNotifier() { notifying_ = false; }

Reachability::ObserverId Reachability::addObserver(Observer observer) {
    auto id = nextId_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void Reachability::removeObserver(ObserverId id) { observers_.erase(id); }

void Reachability::statusChanged() {
    if (!notifying_) return;
    // Observers may remove themselves (or others) while being told.
    std::vector<ObserverId> ids;
    // The ids are copied first, so erasing an entry during the loop cannot invalidate the
    // iteration; a removed id is then skipped by the find below.
    for (const auto& entry : observers_) ids.push_back(entry.first);
    for (auto id : ids) {
        auto it = observers_.find(id);
        if (it == observers_.end()) continue;
        // The function is copied before it is called, so it stays alive even if the observer
        // erases its own entry.
        auto observer = it->second;
        observer(*this);
    }
    if (!Process::exists()) return;
    // This is null when no shared_ptr owns the monitor; the notification then carries an empty
    // object instead of the sender.
    auto self = weak_from_this().lock();
    NotificationCenter::defaultCenter()->postNotificationName(
        kReachabilityChangedNotification, self ? NotificationObject(self) : NotificationObject());
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    return Process::exists() ? Process::current().get<Reachability>() : nullptr;
}

}  // namespace platform
