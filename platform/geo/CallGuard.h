#pragma once
#include <functional>
#include <memory>

#include "platform/foundation/Process.h"

namespace platform {

// Services answer on a later turn of the main loop, never inside the call that asked, whatever
// their provider does. Made at the start of the asking call; an answer that comes while the call
// is still running is posted, one that comes later runs at once.
class CallGuard {
public:
    CallGuard() : inCall_(std::make_shared<bool>(true)), loop_(&mainLoop()) {}
    ~CallGuard() { *inCall_ = false; }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

    std::function<void(std::function<void()>)> runner() const {
        return [inCall = inCall_, loop = loop_](std::function<void()> task) {
            if (*inCall) loop->post(std::move(task));
            else task();
        };
    }

private:
    std::shared_ptr<bool> inCall_;
    RunLoop* loop_;
};

}  // namespace platform
