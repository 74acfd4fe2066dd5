#pragma once
#include <atomic>
#include <memory>

#include "platform/net/HttpClient.h"

// The desktop's network cable: requests pass to the real client while it is on, and fail at once
// as the phone's do without a connection while it is off. Off is what the "network" key sets, so
// the app sees its requests fail together with the reachability monitor's change.
class NetworkSwitch final : public platform::HttpClient {
public:
    explicit NetworkSwitch(std::shared_ptr<platform::HttpClient> inner) : inner_(std::move(inner)) {}

    void setOn(bool on) { on_ = on; }
    bool isOn() const { return on_; }

    bool start(platform::HttpRequest request, Completion completion) override;
    platform::HttpResult send(platform::HttpRequest request) override;

    static platform::HttpResult offline();

private:
    std::shared_ptr<platform::HttpClient> inner_;
    std::atomic<bool> on_{true};
};
