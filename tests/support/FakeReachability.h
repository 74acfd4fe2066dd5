#pragma once
#include "platform/net/Reachability.h"

namespace testing_support {

// A reachability monitor that the test sets. A change is told at once (on the test's thread, which
// is the main loop's); setting the same status again tells nobody.
class FakeReachability final : public platform::Reachability {
public:
    explicit FakeReachability(platform::NetworkStatus status = platform::NetworkStatus::ReachableViaWiFi)
        : status_(status) {}

    platform::NetworkStatus currentReachabilityStatus() override {
        ++queries_;
        return status_;
    }
    void setStatus(platform::NetworkStatus status) {
        if (status == status_) return;
        status_ = status;
        statusChanged();
    }
    // How often the app asked.
    int queries() const { return queries_; }

private:
    platform::NetworkStatus status_;
    int queries_ = 0;
};

}  // namespace testing_support
