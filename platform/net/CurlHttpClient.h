#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/net/HttpClient.h"

namespace platform {

// The HTTP client of the hosts: libcurl on its own thread, one multi handle whose connections are
// kept alive between requests. Defaults are the phone platform's: a 60 s request timeout (for the
// whole exchange), TLS peer and host verification on, redirects followed. Every address, the
// redirects' included, is held to AddressRule; a body never follows a redirect to another host;
// an answer longer than the request's maxBodyBytes fails it. No signals: the thread uses
// CURLOPT_NOSIGNAL and blocks SIGPIPE, which TLS writes can still raise.
//
// Completions are posted to the run loop that was current when the request was started. The
// client must go before those loops do (a Process that holds it destroys it first); requests still
// in flight then are dropped without their completions.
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
    void threadMain();
    bool enqueue(std::unique_ptr<Job> job);

    void* multi_ = nullptr;
    std::mutex mutex_;
    std::deque<std::unique_ptr<Job>> incoming_;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace platform
