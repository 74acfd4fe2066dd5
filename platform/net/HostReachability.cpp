/*
 * Decides whether the API host can be routed to and reports changes. probe resolves the bare host
 * name and tries a UDP connect to each address. The constructor takes the first answer
 * synchronously; later checks come from a repeating run-loop timer or from checkNow. Each later
 * check runs probe on a checker thread and posts the answer back to the loop, where apply stores
 * it. A forced status from setOverride masks the measured one, and statusChanged fires only when
 * the status seen from outside changes, whichever of the two moved it.
 */
#include "platform/net/HostReachability.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/foundation/Process.h"

namespace platform {

namespace {
// "host", "host:port", "[v6]" or "[v6]:port" -> the bare host.
std::string bareHost(const std::string& host) {
    // A bracketed IPv6 literal: "[::1]:443" gives "::1", and a missing ']' keeps everything after
    // the '['.
    if (!host.empty() && host.front() == '[') {
        auto close = host.find(']');
        return close == std::string::npos ? host.substr(1) : host.substr(1, close - 1);
    }
    auto colon = host.find(':');
    // Only a single colon is read as a port separator, so "host:8080" loses its port while an
    // unbracketed IPv6 address such as "::1" is kept whole.
    if (colon != std::string::npos && host.find(':', colon + 1) == std::string::npos) return host.substr(0, colon);
    return host;
}
}  // namespace

NetworkStatus HostReachability::probe(const std::string& host) {
    std::string name = bareHost(host);
    if (name.empty()) return NetworkStatus::NotReachable;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // The service "80" only gives the addresses a port to connect to; a lookup failure, or a
    // lookup that returns no addresses, counts as not reachable.
    if (getaddrinfo(name.c_str(), "80", &hints, &found) != 0 || !found) return NetworkStatus::NotReachable;
    bool routed = false;
    // Stops at the first address that has a route; an address whose socket cannot be opened is
    // skipped.
    for (addrinfo* a = found; a && !routed; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // A datagram connect() only picks a route; nothing goes on the wire.
        routed = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
    }
    freeaddrinfo(found);
    return routed ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable;
}

HostReachability::HostReachability(std::string host, double intervalSeconds)
    : host_(std::move(host)), interval_(intervalSeconds), measured_(probe(host_)) {}

// Invalidating the timer first stops new checks from being scheduled. The join then waits for any
// check still running, whose posted answer can no longer lock its weak pointer.
HostReachability::~HostReachability() {
    if (timer_) timer_->invalidate();
    std::lock_guard lock(checkMutex_);
    if (checker_.joinable()) checker_.join();
}

NetworkStatus HostReachability::effective() const { return override_ ? *override_ : measured_; }

NetworkStatus HostReachability::currentReachabilityStatus() { return effective(); }

bool HostReachability::startNotifier() {
    Reachability::startNotifier();
    // Only one timer is kept, so a second startNotifier adds none. Without a Process no timer is
    // made, yet true is still returned.
    if (!timer_ && Process::exists()) {
        std::weak_ptr<Reachability> weak = weak_from_this();
        // The timer holds only a weak pointer, so it never keeps the monitor alive and does
        // nothing once the monitor is gone.
        timer_ = Process::current().runLoop().scheduleTimer(interval_, true, [weak](Timer&) {
            if (auto self = weak.lock()) static_cast<HostReachability&>(*self).checkNow();
        });
    }
    return true;
}

void HostReachability::stopNotifier() {
    Reachability::stopNotifier();
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void HostReachability::checkNow() {
    // checking_ admits one check at a time: a call made while a check runs returns at once. The
    // checker thread clears the flag after posting its answer.
    if (!Process::exists() || checking_.exchange(true)) return;
    std::lock_guard lock(checkMutex_);
    // The previous checker has to be joined before its std::thread is replaced, since assigning
    // over a joinable thread terminates the program.
    if (checker_.joinable()) checker_.join();
    RunLoop* loop = &Process::current().runLoop();
    std::weak_ptr<Reachability> weak = weak_from_this();
    // The host is copied into the thread, so probe never reads host_ from another thread.
    checker_ = std::thread([this, loop, weak, host = host_] {
        NetworkStatus measured = probe(host);
        // The monitor joins this thread before it goes, so the loop (which outlives it) is still there.
        loop->post([weak, measured] {
            if (auto self = weak.lock()) static_cast<HostReachability&>(*self).apply(measured);
        });
        checking_ = false;
    });
}

void HostReachability::apply(NetworkStatus measured) {
    NetworkStatus before = effective();
    measured_ = measured;
    // Comparing the effective status before and after means that no new measurement notifies while
    // an override is set. For example, with NotReachable forced, a measurement moving to Wi-Fi
    // stays silent.
    if (effective() != before) statusChanged();
}

void HostReachability::setOverride(std::optional<NetworkStatus> status) {
    NetworkStatus before = effective();
    override_ = status;
    // Clearing with nullopt notifies only when the measured status differs from the one that was
    // forced.
    if (effective() != before) statusChanged();
}

}  // namespace platform
