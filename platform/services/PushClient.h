#pragma once
#include <memory>
#include <optional>
#include <string>

namespace platform {

class PushClientDelegate {
public:
    virtual ~PushClientDelegate() = default;
    virtual void pushClientDidRegisterClient(const std::string& clientId) = 0;
    // A payload arrived; its bytes are read with retrivePayloadById(payloadId).
    virtual void pushClientDidReceivePayload(const std::string& payloadId, const std::string& appId) = 0;
    virtual void pushClientDidSendMessage(const std::string& messageId, int result) { (void)messageId; (void)result; }
    virtual void pushClientDidOccurError(const std::string& message) { (void)message; }
};

// The push-service client, one per Process (set by the host or the test). Delegate calls arrive on
// the main loop.
class PushClient {
public:
    enum Status : int { StatusNone = 0, StatusStarted = 1, StatusRegistered = 2 };

    virtual ~PushClient() = default;

    static std::shared_ptr<PushClient> current();

    // Starts the client: status 1 at once, 2 once the service has given a client id (the delegate
    // hears pushClientDidRegisterClient). False when it could not start; a started client is
    // restarted with the new values.
    virtual bool startSdk(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                          const std::string& appVersion, std::weak_ptr<PushClientDelegate> delegate) = 0;
    // Back to status 0, no client id, no more payloads.
    virtual void stopSdk() = 0;
    virtual Status status() const = 0;
    // Empty until registered.
    virtual std::string clientId() const = 0;
    // The device's remote-notification token, as text.
    virtual void registerDeviceToken(const std::string& token) = 0;
    // The bytes of a payload announced to the delegate, handed over once: the client lets them go
    // when they are read. None when the id is unknown or was read before.
    virtual std::optional<std::string> retrivePayloadById(const std::string& payloadId) = 0;
};

}  // namespace platform
