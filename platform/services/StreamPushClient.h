#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services/PushClient.h"

namespace platform {

class RunLoop;

// The desktop's push client: registers with the push service of the sandbox server and then
// reads its stream, one JSON payload per line:
//   POST {base}/push/register               -> {"clientid": "..."}
//   GET  {base}/push/stream?clientid=ID     -> a long-lived answer, a payload per line
// The network work runs on a thread of its own (libcurl, SIGPIPE blocked); everything the delegate
// hears is posted to the main loop. A dropped stream is opened again after a pause that grows up to
// 30 s; a service that no longer knows the client id (it was restarted) gets a new registration.
// The service's address is held to AddressRule; a line longer than an API reply may be is dropped.
// Lines go to the main loop through a bounded inbox: a stream faster than the app waits in the
// sockets rather than in memory, and the loop gets to its other work between deliveries.
// A payload is kept until the delegate reads it, and of those never read only the latest. A stop
// wakes the thread's wait and ends the stream at once, however quiet it is.
class StreamPushClient final : public PushClient {
public:
    // `baseUrl` like "http://127.0.0.1:8080" (no trailing "/"); `firstPause` is the first wait
    // before a retry, in seconds.
    explicit StreamPushClient(std::string baseUrl, double firstPause = 1.0);
    ~StreamPushClient() override;

    bool startSdk(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                  const std::string& appVersion, std::weak_ptr<PushClientDelegate> delegate) override;
    void stopSdk() override;
    Status status() const override { return status_; }
    std::string clientId() const override { return clientId_; }
    void registerDeviceToken(const std::string& token) override { deviceToken_ = token; }
    std::optional<std::string> retrivePayloadById(const std::string& payloadId) override;

    const std::string& deviceToken() const { return deviceToken_; }
    // Lines read and not yet handed to the main loop (at most a few hundred, a few MB).
    std::size_t waitingPayloads() const;
    std::size_t waitingPayloadBytes() const;

private:
    struct Session;
    void run(std::shared_ptr<Session> session);
    void receivePayload(std::string line);

    std::string baseUrl_;
    double firstPause_;
    Status status_ = StatusNone;
    std::string clientId_;
    std::string appId_;
    std::string deviceToken_;
    std::weak_ptr<PushClientDelegate> delegate_;
    static constexpr std::size_t kKeptPayloads = 64;
    std::map<std::string, std::string> payloads_;
    std::deque<std::string> payloadOrder_;  // ids of payloads_, oldest first
    std::uint64_t nextPayload_ = 1;
    std::shared_ptr<Session> session_;
    std::thread thread_;
};

}  // namespace platform
