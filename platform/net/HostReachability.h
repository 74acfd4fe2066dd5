#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/net/Reachability.h"

namespace platform {

class Timer;

// The real monitor: the network is reachable when the API host can be routed to. A route is asked
// of the system with a UDP connect(), which sends no packet; a loopback host always has one. This
// machine has no cellular network, so reachable reads as Wi-Fi.
//
// The first answer is taken when the monitor is made; once started it re-checks every `interval`
// seconds on the main loop, and checkNow() re-checks on demand. Name lookups may block, so checks
// after the first run on a thread of their own and post their answer back to the loop.
class HostReachability final : public Reachability {
public:
    explicit HostReachability(std::string host, double intervalSeconds = 5.0);
    ~HostReachability() override;

    NetworkStatus currentReachabilityStatus() override;
    bool startNotifier() override;
    void stopNotifier() override;

    void checkNow();
    // The desktop host's "network off" key: forces a status until cleared with nullopt.
    void setOverride(std::optional<NetworkStatus> status);

    const std::string& host() const { return host_; }
    // The check itself, on the calling thread.
    static NetworkStatus probe(const std::string& host);

private:
    void apply(NetworkStatus measured);
    NetworkStatus effective() const;

    std::string host_;
    double interval_;
    NetworkStatus measured_;
    std::optional<NetworkStatus> override_;
    std::shared_ptr<Timer> timer_;
    std::mutex checkMutex_;
    std::thread checker_;
    std::atomic<bool> checking_{false};
};

}  // namespace platform
