#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

// Target-action pairs (the phone's addTarget:action:). A pair is (target, member function); the
// target is held weakly and a pair whose target has gone is skipped. Adding a pair that is already
// there for an event changes nothing, as on the phone.
//
// Actions may take nothing or the sender as std::shared_ptr to any class of it:
//   button->addTarget(self, &LoginViewController::loginBtnClick, ControlEventTouchUpInside);
template <class Sender>
class TargetActionList {
public:
    using Call = std::function<void(const std::shared_ptr<Sender>&)>;

    struct Entry {
        const void* target = nullptr;
        std::string action;  // identifies the member function (or a closure's name)
        unsigned events = 0;
        Call call;
        // Set for member-function pairs: once the target has gone, a new object at the same
        // address must not be mistaken for it (its own pair would be ignored as a repeat).
        std::weak_ptr<const void> alive;
        bool tracked = false;
    };

    template <class T, class Method>
    static Entry makeEntry(const std::shared_ptr<T>& target, Method method, unsigned events) {
        static_assert(std::is_member_function_pointer_v<Method>);
        Entry e;
        e.target = target.get();
        e.action.assign(sizeof(Method), '\0');
        std::memcpy(e.action.data(), &method, sizeof(Method));
        e.events = events;
        std::weak_ptr<T> weak = target;
        e.alive = weak;
        e.tracked = true;
        e.call = [weak, method](const std::shared_ptr<Sender>& sender) {
            auto t = weak.lock();
            if (!t) return;
            invoke(*t, method, sender);
        };
        return e;
    }

    // Returns false when the same target/action was already there for all of `events`.
    bool add(Entry entry) {
        std::erase_if(entries_, [](const Entry& e) { return e.tracked && e.alive.expired(); });
        for (auto& e : entries_) {
            if (e.target == entry.target && e.action == entry.action) {
                bool added = (entry.events & ~e.events) != 0;
                e.events |= entry.events;
                return added;
            }
        }
        entries_.push_back(std::move(entry));
        return true;
    }
    // A closure under a name; the name plays the part of the selector for duplicates.
    bool addClosure(const void* owner, std::string name, Call call, unsigned events) {
        Entry e;
        e.target = owner;
        e.action = "closure:" + name;
        e.events = events;
        e.call = std::move(call);
        return add(std::move(e));
    }
    // Removes the events from pairs of `target` (all of its pairs when `action` is empty).
    void remove(const void* target, const std::string& action, unsigned events) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if ((target == nullptr || it->target == target) && (action.empty() || it->action == action)) {
                it->events &= ~events;
                if (it->events == 0) {
                    it = entries_.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
    template <class T, class Method>
    void remove(const std::shared_ptr<T>& target, Method method, unsigned events) {
        remove(target.get(), makeEntry(target, method, events).action, events);
    }

    // Calls every pair registered for any of `events`, in the order they were added. Pairs added
    // or removed by an action take effect from the next send.
    void send(const std::shared_ptr<Sender>& sender, unsigned events) const {
        std::vector<Call> calls;
        for (const auto& e : entries_)
            if (e.events & events) calls.push_back(e.call);
        for (const auto& c : calls) c(sender);
    }
    std::size_t count(unsigned events) const {
        std::size_t n = 0;
        for (const auto& e : entries_)
            if (e.events & events) ++n;
        return n;
    }
    const std::vector<Entry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    template <class T, class B, class R>
        requires std::is_base_of_v<B, T>
    static void invoke(T& t, R (B::*m)(), const std::shared_ptr<Sender>&) {
        (t.*m)();
    }
    template <class T, class B, class R, class S>
        requires std::is_base_of_v<B, T>
    static void invoke(T& t, R (B::*m)(const std::shared_ptr<S>&), const std::shared_ptr<Sender>& sender) {
        if constexpr (std::is_same_v<S, Sender>) {
            (t.*m)(sender);
        } else {
            (t.*m)(std::dynamic_pointer_cast<S>(sender));
        }
    }

    std::vector<Entry> entries_;
};

}  // namespace platform
