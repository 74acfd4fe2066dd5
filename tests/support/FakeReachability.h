#pragma once
#include "platform/foundation/Process.h"
#include "platform/net/Reachability.h"

namespace testing_support {

// A reachability monitor that the test sets. As the host's monitor does, it learns of a change on
// the main loop: the status changes, and observers hear of it, when the loop next runs what is
// posted (settle or advance); setting the same status again tells nobody.
class FakeReachability final : public platform::Reachability {
public:
    explicit FakeReachability(platform::NetworkStatus status = platform::NetworkStatus::ReachableViaWiFi)
        : status_(status) {}

    platform::NetworkStatus currentReachabilityStatus() override {
        ++queries_;
        return status_;
    }
    void setStatus(platform::NetworkStatus status) {
        std::weak_ptr<platform::Reachability> weak = weak_from_this();
        platform::mainLoop().post([weak, status] {
            auto self = std::static_pointer_cast<FakeReachability>(weak.lock());
            if (!self || status == self->status_) return;
            self->status_ = status;
            self->statusChanged();
        });
    }
    // How often the app asked.
    int queries() const { return queries_; }

private:
    platform::NetworkStatus status_;
    int queries_ = 0;
};

}  // namespace testing_support
