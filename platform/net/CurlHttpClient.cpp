#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <future>
#include <map>
#include <vector>

#include "platform/foundation/Process.h"

namespace platform {

struct CurlHttpClient::Job {
    HttpRequest request;
    Completion completion;
    RunLoop* loop = nullptr;                    // asynchronous: where the completion goes
    std::promise<HttpResult>* waiter = nullptr;  // synchronous: who waits for the result
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Job() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

std::once_flag gCurlInit;

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

HttpErrorCode errorCodeFor(CURLcode code) {
    switch (code) {
        case CURLE_OK: return HttpErrorCode::None;
        case CURLE_OPERATION_TIMEDOUT: return HttpErrorCode::TimedOut;
        case CURLE_URL_MALFORMAT: return HttpErrorCode::BadURL;
        case CURLE_UNSUPPORTED_PROTOCOL: return HttpErrorCode::UnsupportedURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpErrorCode::CannotFindHost;
        case CURLE_COULDNT_CONNECT: return HttpErrorCode::CannotConnectToHost;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE: return HttpErrorCode::NetworkConnectionLost;
        case CURLE_PEER_FAILED_VERIFICATION: return HttpErrorCode::ServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE: return HttpErrorCode::SecureConnectionFailed;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING: return HttpErrorCode::BadServerResponse;
        case CURLE_ABORTED_BY_CALLBACK: return HttpErrorCode::Cancelled;
        default: return HttpErrorCode::Unknown;
    }
}

// Configures `job->easy` (a handle from the pool, or a new one) for its request; false (with the
// reason in `error`) when libcurl refuses.
bool prepare(CurlHttpClient::Job& job, std::vector<CURL*>& pool, HttpError& error) {
    if (!pool.empty()) {
        job.easy = pool.back();
        pool.pop_back();
        curl_easy_reset(job.easy);
    } else {
        job.easy = curl_easy_init();
    }
    if (!job.easy) {
        error = {HttpErrorCode::Unknown, "could not create a transfer"};
        return false;
    }
    CURL* e = job.easy;
    const HttpRequest& r = job.request;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    // The phone's request timeout is an idle limit, not a deadline: a slow picture that keeps
    // arriving is not cut off, a server that says nothing for that long is.
    if (r.timeoutSeconds > 0) {
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000.0));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(r.timeoutSeconds + 0.5)));
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job.body);

    if (curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) != CURLE_OK) {
        error = {HttpErrorCode::BadURL, "unusable URL"};
        return false;
    }
    if (r.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    }
    for (const auto& [name, value] : r.headers)
        job.headers = curl_slist_append(job.headers, (name + ": " + value).c_str());
    // The body goes at once; waiting for "100 Continue" costs a round trip per request.
    job.headers = curl_slist_append(job.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headers);
    return true;
}

HttpResult resultOf(CurlHttpClient::Job& job, CURLcode code) {
    HttpResult result;
    if (code != CURLE_OK) {
        result.error.code = errorCodeFor(code);
        result.error.message = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(code);
        return result;
    }
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    char* contentType = nullptr;
    curl_easy_getinfo(job.easy, CURLINFO_CONTENT_TYPE, &contentType);
    result.status = static_cast<int>(status);
    result.contentType = contentType ? contentType : "";
    result.mediaType = mediaTypeOf(result.contentType);
    result.body = std::move(job.body);
    return result;
}

void deliver(std::unique_ptr<CurlHttpClient::Job> job, HttpResult result) {
    if (job->waiter) {
        job->waiter->set_value(std::move(result));
        return;
    }
    if (job->completion && job->loop) {
        job->loop->post([completion = std::move(job->completion), result = std::move(result)] { completion(result); });
    }
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { threadMain(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
}

bool CurlHttpClient::enqueue(std::unique_ptr<Job> job) {
    {
        std::lock_guard lock(mutex_);
        if (quit_) return false;
        incoming_.push_back(std::move(job));
    }
    curl_multi_wakeup(multi_);
    return true;
}

bool CurlHttpClient::start(HttpRequest request, Completion completion) {
    if (!Process::exists()) return false;
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->completion = std::move(completion);
    job->loop = &Process::current().runLoop();
    return enqueue(std::move(job));
}

HttpResult CurlHttpClient::send(HttpRequest request) {
    std::promise<HttpResult> waiter;
    auto future = waiter.get_future();
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->waiter = &waiter;
    if (!enqueue(std::move(job))) {
        HttpResult result;
        result.error = {HttpErrorCode::Cancelled, "the HTTP client is shutting down"};
        return result;
    }
    return future.get();
}

void CurlHttpClient::threadMain() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    CURLM* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Job>> active;
    // Finished handles are kept for the next requests: making one costs more than resetting it.
    std::vector<CURL*> pool;
    auto recycle = [&](Job& job) {
        if (job.easy && pool.size() < 8) {
            pool.push_back(job.easy);
            job.easy = nullptr;
        }
    };
    for (;;) {
        std::deque<std::unique_ptr<Job>> fresh;
        {
            std::lock_guard lock(mutex_);
            if (quit_) break;
            fresh.swap(incoming_);
        }
        for (auto& job : fresh) {
            HttpError error;
            if (!prepare(*job, pool, error) || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                if (error.code == HttpErrorCode::None) error = {HttpErrorCode::Unknown, "could not start the transfer"};
                HttpResult result;
                result.error = error;
                deliver(std::move(job), std::move(result));
                continue;
            }
            CURL* easy = job->easy;
            active.emplace(easy, std::move(job));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, easy);
            auto it = active.find(easy);
            if (it == active.end()) continue;
            auto job = std::move(it->second);
            active.erase(it);
            HttpResult result = resultOf(*job, code);
            recycle(*job);
            deliver(std::move(job), std::move(result));
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Shutting down: asynchronous requests are dropped, synchronous callers are released.
    std::deque<std::unique_ptr<Job>> unstarted;
    {
        std::lock_guard lock(mutex_);
        unstarted.swap(incoming_);
    }
    auto cancel = [](std::unique_ptr<Job> job) {
        if (!job->waiter) return;
        HttpResult result;
        result.error = {HttpErrorCode::Cancelled, "the HTTP client is shutting down"};
        job->waiter->set_value(std::move(result));
    };
    for (auto& [easy, job] : active) {
        curl_multi_remove_handle(multi, easy);
        cancel(std::move(job));
    }
    for (auto& job : unstarted) cancel(std::move(job));
    for (CURL* easy : pool) curl_easy_cleanup(easy);
}

}  // namespace platform
