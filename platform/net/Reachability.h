#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace platform {

enum class NetworkStatus : int {
    NotReachable = 0,
    ReachableViaWiFi = 1,
    ReachableViaWWAN = 2,
};

// The network reachability monitor. Its status can be read at any time; once started it tells its
// observers (and the notification centre, under kReachabilityChangedNotification with the monitor
// as sender) when the status changes, on the main loop. Starting posts nothing: only a change does.
class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    static constexpr const char* kReachabilityChangedNotification = "kReachabilityChangedNotification";
    using Observer = std::function<void(Reachability&)>;
    using ObserverId = std::uint64_t;

    virtual ~Reachability() = default;

    virtual NetworkStatus currentReachabilityStatus() = 0;
    virtual bool startNotifier();
    virtual void stopNotifier();
    bool isNotifying() const { return notifying_; }

    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);

    // The current Process's monitor for an Internet connection (set by the host or the test).
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();

protected:
    // Implementations call this on the main loop after the status changed; only a started
    // monitor tells anyone.
    void statusChanged();

private:
    bool notifying_ = false;
    ObserverId nextId_ = 1;
    std::map<ObserverId, Observer> observers_;
};

}  // namespace platform
