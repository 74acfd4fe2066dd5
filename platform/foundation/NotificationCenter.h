#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// What a notification carries as its object: nothing, a text, a JSON value, or a sender object.
// A sender is held strongly for the post only; observers that filter on a sender compare it by
// identity (the object's address), as the phone does.
class NotificationObject {
public:
    NotificationObject() = default;
    NotificationObject(std::string text) : text_(std::move(text)), kind_(Kind::Text) {}
    NotificationObject(const char* text) : text_(text ? text : ""), kind_(text ? Kind::Text : Kind::None) {}
    NotificationObject(Json value) : json_(std::move(value)), kind_(Kind::JsonValue) {}
    template <class T>
    NotificationObject(std::shared_ptr<T> sender)
        : sender_(sender), identity_(sender.get()), kind_(sender ? Kind::Sender : Kind::None) {}

    bool isNone() const { return kind_ == Kind::None; }
    const std::string* text() const { return kind_ == Kind::Text ? &text_ : nullptr; }
    const Json* json() const { return kind_ == Kind::JsonValue ? &json_ : nullptr; }
    // The sender as T, or nullptr when the object is not a std::shared_ptr<T>.
    template <class T>
    std::shared_ptr<T> sender() const {
        auto* p = std::any_cast<std::shared_ptr<T>>(&sender_);
        return p ? *p : nullptr;
    }
    // The sender's address (nullptr for none, text or JSON): what sender filters compare.
    const void* identity() const { return identity_; }

private:
    enum class Kind { None, Text, JsonValue, Sender };
    std::string text_;
    Json json_;
    std::any sender_;
    const void* identity_ = nullptr;
    Kind kind_ = Kind::None;
};

struct Notification {
    std::string name;
    NotificationObject object;
    Json userInfo;  // null when the poster gave none
};

// The process's notification center. Delivery is synchronous, on the posting thread (the main
// loop), in the order observers were added. An observer added while a notification is being
// delivered does not receive that notification; one removed (or gone) meanwhile is not called.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static std::shared_ptr<NotificationCenter> defaultCenter();

    // Observes `name` (every name when empty) from `sender` (any sender when nullptr). The center
    // holds `observer` weakly: once it is gone its callback is never called again, and its
    // registrations are dropped. `callback` runs while the observer is kept alive.
    void addObserver(std::weak_ptr<const void> observer, std::string name, Callback callback,
                     const void* sender = nullptr);
    // Member-function form: center.addObserver(self, &Screen::networkChanged, "name").
    template <class T>
    void addObserver(const std::shared_ptr<T>& observer, void (T::*method)(const Notification&),
                     std::string name, const void* sender = nullptr) {
        std::weak_ptr<T> weak = observer;
        addObserver(std::weak_ptr<const void>(observer), std::move(name),
                    [weak, method](const Notification& n) {
                        if (auto self = weak.lock()) ((*self).*method)(n);
                    },
                    sender);
    }
    // Block form: the center holds the registration until removeObserver(token).
    std::shared_ptr<const void> addObserverForName(std::string name, const void* sender, Callback callback);

    // Removes every registration of `observer` (or of a token from addObserverForName).
    void removeObserver(const void* observer);
    // Removes the registrations of `observer` for `name` (all names when empty) and `sender`
    // (all senders when nullptr).
    void removeObserver(const void* observer, std::string_view name, const void* sender = nullptr);

    void postNotification(const Notification& notification);
    void postNotificationName(std::string name, NotificationObject object = {}, Json userInfo = nullptr);

    std::size_t observerCount() const;

private:
    struct Registration {
        std::weak_ptr<const void> observer;
        const void* identity;
        std::string name;
        const void* sender;
        Callback callback;
        std::shared_ptr<const void> strongToken;  // block-form registrations keep their token alive
        bool removed = false;
    };
    void prune();
    std::vector<std::shared_ptr<Registration>> registrations_;
    int posting_ = 0;
};

}  // namespace platform
