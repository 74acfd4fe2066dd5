#pragma once
#include <memory>
#include <thread>

#include "platform/net/HttpClient.h"

namespace platform {

// The HTTP client of the hosts: one libcurl multi handle whose connections are kept alive between
// requests. A request starts on its caller's thread (its bytes leave at once, on a kept connection
// and a transfer handle kept configured); the client's own thread waits for the answers and hands
// each completion over to the caller's loop. Defaults are the phone platform's: a 60 s request
// timeout (for the whole exchange), TLS peer and host verification on, redirects followed. Every
// address, the redirects' included, is held to AddressRule; a body never follows a redirect to
// another host; an answer longer than the request's maxBodyBytes, or than its allowance still
// gives, fails it, and one whose allowance was closed ends within a tenth of a second. No signals: libcurl
// runs with CURLOPT_NOSIGNAL, and SIGPIPE, which TLS writes can still raise, is blocked wherever
// it writes.
//
// Completions are posted to the run loop that was current when the request was started. The
// client must go before those loops do (a Process that holds it destroys it first); requests still
// in flight then are dropped: their completions are not called, and are destroyed on their loops.
class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    bool start(HttpRequest request, Completion completion) override;
    HttpResult send(HttpRequest request) override;

    struct Job;

private:
    struct Transfers;
    void threadMain();
    // Starts `job` on the calling thread; false once the client is shutting down.
    bool launch(std::unique_ptr<Job> job);

    std::unique_ptr<Transfers> transfers_;
    std::thread thread_;
};

}  // namespace platform
