#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/services/PushClient.h"

namespace platform {
class Process;
class PushInbox;
}

namespace testing_support {

// A push client that the test drives: it records how it was started, and the test registers a
// client id and delivers payloads. As the host's client does, it hears from its service on the main
// loop: the delegate learns of them when the loop next runs what is posted (settle or advance).
//
//   auto push = FakePush::install(app.process());
//   ... start-up calls startSdk ...
//   push->registerClient("cid-1");
//   push->deliver({{"type", "publish"}, {"title", "新订单"}, {"content", "..."}});
class FakePush final : public platform::PushClient, public std::enable_shared_from_this<FakePush> {
public:
    struct Start {
        std::string appId, appKey, appSecret, appVersion;
    };

    static std::shared_ptr<FakePush> install(platform::Process& process);

    bool startSdk(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                  const std::string& appVersion, std::weak_ptr<platform::PushClientDelegate> delegate) override;
    void stopSdk() override;
    Status status() const override { return status_; }
    std::string clientId() const override { return clientId_; }
    void registerDeviceToken(const std::string& token) override { deviceTokens_.push_back(token); }
    std::optional<std::string> retrivePayloadById(const std::string& payloadId) override;

    // ---- the test's side
    // The service hands out a client id: status 2, the delegate hears it.
    void registerClient(const std::string& clientId);
    // A payload arrives; returns the payload id it will have. The bytes are kept as given (they need
    // not be JSON).
    std::string deliver(const std::string& payloadBytes);
    std::string deliver(const platform::Json& payload) { return deliver(payload.dump()); }
    // A push service gone wrong: `count` payloads, the i-th `line(i)`, handed to the app as the
    // stream client hands lines over, through its inbox: a bounded delivery per loop task, the
    // next one asked for once the last has ended. The loop plays the stream's reader as well:
    // after each delivery, it reads as much more of the flood as may wait.
    void flood(std::uint64_t count, std::function<std::string(std::uint64_t)> line);
    // Payloads of the flood not handed to the app yet, read or not.
    std::uint64_t floodLeft() const;
    // Payloads handed to the app since the client was made, and the most a flood's loop task
    // handed over.
    std::uint64_t delivered() const { return delivered_; }
    std::uint64_t mostPerDelivery() const { return mostPerDelivery_; }
    void reportError(const std::string& message);
    // The next startSdk() fails (returns false, status stays 0).
    void setFailNextStart(bool fail) { failNextStart_ = fail; }

    const std::vector<Start>& starts() const { return starts_; }
    int stops() const { return stops_; }
    const std::vector<std::string>& deviceTokens() const { return deviceTokens_; }

private:
    struct Flood;
    void onMainLoop(std::function<void(FakePush&)> heard);
    void receive(const std::string& payloadId, std::string payloadBytes);
    void readFlood();
    Status status_ = StatusNone;
    std::string clientId_;
    std::weak_ptr<platform::PushClientDelegate> delegate_;
    std::string appId_;
    std::map<std::string, std::string> payloads_;
    int nextPayload_ = 1;
    std::vector<Start> starts_;
    std::vector<std::string> deviceTokens_;
    int stops_ = 0;
    bool failNextStart_ = false;
    std::uint64_t delivered_ = 0, mostPerDelivery_ = 0;
    std::shared_ptr<Flood> flood_;
};

}  // namespace testing_support
