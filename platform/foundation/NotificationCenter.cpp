/*
 * Keeps an ordered list of registrations that each pair a weakly held observer with a name filter,
 * a sender filter and a callback. Posts deliver synchronously over a copy of that list. Removal
 * and expiry only mark entries while any post is running, and prune shrinks the list once the
 * outermost post ends. The block form makes its own token the observer and also stores it
 * strongly, so that registration lasts until removeObserver is called with the token.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

#include "platform/foundation/Process.h"

namespace platform {

std::shared_ptr<NotificationCenter> NotificationCenter::defaultCenter() {
    return Process::current().single<NotificationCenter>();
}

void NotificationCenter::addObserver(std::weak_ptr<const void> observer, std::string name, Callback callback,
                                     const void* sender) {
    // An observer already gone or an empty callback registers nothing. Identity is the address
    // that removeObserver matches.
    auto identity = observer.lock();
    if (!identity || !callback) return;
    auto reg = std::make_shared<Registration>();
    reg->identity = identity.get();
    reg->observer = std::move(observer);
    reg->name = std::move(name);
    reg->sender = sender;
    reg->callback = std::move(callback);
    registrations_.push_back(std::move(reg));
}

std::shared_ptr<const void> NotificationCenter::addObserverForName(std::string name, const void* sender,
                                                                   Callback callback) {
    auto token = std::make_shared<int>(0);
    addObserver(std::weak_ptr<const void>(token), std::move(name), std::move(callback), sender);
    // The back entry is checked because addObserver may have declined. The strong copy keeps the
    // weak observer alive even after the caller drops the token.
    if (!registrations_.empty() && registrations_.back()->identity == token.get())
        registrations_.back()->strongToken = token;
    return token;
}

void NotificationCenter::removeObserver(const void* observer) { removeObserver(observer, {}, nullptr); }

void NotificationCenter::removeObserver(const void* observer, std::string_view name, const void* sender) {
    if (!observer) return;
    for (auto& reg : registrations_) {
        if (reg->identity != observer) continue;
        if (!name.empty() && reg->name != name) continue;
        if (sender && reg->sender != sender) continue;
        reg->removed = true;
        // Releasing the strong token lets a block-form token expire once its caller lets go of it
        // too.
        reg->strongToken.reset();
    }
    prune();
}

void NotificationCenter::prune() {
    // While a post walks its snapshot, entries are only marked; the list shrinks afterwards.
    if (posting_ > 0) return;
    std::erase_if(registrations_, [](const std::shared_ptr<Registration>& r) {
        return r->removed || r->observer.expired();
    });
}

void NotificationCenter::postNotification(const Notification& notification) {
    // Observers added during delivery wait for the next post; the snapshot keeps this one stable.
    auto snapshot = registrations_;
    ++posting_;
    // The destructor also runs when a callback throws, so posting_ cannot stay raised and block
    // pruning.
    struct Done {
        NotificationCenter* center;
        ~Done() {
            --center->posting_;
            center->prune();
        }
    } done{this};
    for (auto& reg : snapshot) {
        if (reg->removed) continue;
        if (!reg->name.empty() && reg->name != notification.name) continue;
        // An observer that filters on a sender ignores text, JSON and empty objects, whose
        // identity is null.
        if (reg->sender && reg->sender != notification.object.identity()) continue;
        auto alive = reg->observer.lock();
        if (!alive) continue;
        auto callback = reg->callback;  // the callback may remove its own registration
        callback(notification);
    }
}

void NotificationCenter::postNotificationName(std::string name, NotificationObject object, Json userInfo) {
    postNotification(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const {
    // Marked or expired entries that wait for pruning are not counted.
    return static_cast<std::size_t>(std::count_if(registrations_.begin(), registrations_.end(),
                                                  [](const auto& r) { return !r->removed && !r->observer.expired(); }));
}

}  // namespace platform
