#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <map>
#include <new>
#include <optional>
#include <vector>

#include "platform/foundation/AddressRule.h"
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
    bool bodyTooLong = false;
    int redirects = 0;
    std::chrono::steady_clock::time_point deadline{};  // the whole exchange's, set when it starts
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Job() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

std::once_flag gCurlInit;

constexpr long kMaxRedirects = 16;

// Taking less than was given ends the transfer with CURLE_WRITE_ERROR.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto& job = *static_cast<CurlHttpClient::Job*>(user);
    const size_t n = size * count;
    if (job.body.size() + n > job.request.maxBodyBytes) {
        job.bodyTooLong = true;
        return 0;
    }
    try {
        job.body.append(data, n);
    } catch (const std::bad_alloc&) {
        // No exception may cross libcurl; a body that cannot be held fails like one too long.
        job.bodyTooLong = true;
        return 0;
    }
    return n;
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

// Whether a request may go to `url`: an http(s) address, and plain http only to this machine.
bool permitted(const std::string& url, bool redirected, HttpError& error) {
    auto parts = AddressRule::split(url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
        error = {HttpErrorCode::UnsupportedURL, "unsupported URL"};
        return false;
    }
    if (!AddressRule::isPermitted(url)) {
        error = {HttpErrorCode::AppTransportSecurityRequiresSecureConnection,
                 std::string("refused: plain http beyond this machine") + (redirected ? " (redirected there)" : "")};
        return false;
    }
    return true;
}

// Configures `job->easy` (its own, one from the pool, or a new one) for its request; false (with
// the reason in `error`) when the request may not or cannot be made.
bool prepare(CurlHttpClient::Job& job, std::vector<CURL*>& pool, HttpError& error) {
    const HttpRequest& r = job.request;
    if (!permitted(r.url, job.redirects > 0, error)) return false;
    const auto now = std::chrono::steady_clock::now();
    if (job.deadline == std::chrono::steady_clock::time_point{})
        job.deadline = r.timeoutSeconds > 0
                           ? now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(r.timeoutSeconds))
                           : std::chrono::steady_clock::time_point::max();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(job.deadline - now).count();
    if (left <= 0) {
        error = {HttpErrorCode::TimedOut, "The request timed out."};
        return false;
    }

    if (!job.easy && !pool.empty()) {
        job.easy = pool.back();
        pool.pop_back();
    }
    if (job.easy) {
        curl_easy_reset(job.easy);
    } else {
        job.easy = curl_easy_init();
    }
    if (!job.easy) {
        error = {HttpErrorCode::Unknown, "could not create a transfer"};
        return false;
    }
    if (job.headers) {
        curl_slist_free_all(job.headers);
        job.headers = nullptr;
    }
    job.body.clear();
    CURL* e = job.easy;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one by one, so that each is held to the same rule.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    if (left != std::chrono::milliseconds::max().count()) {
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min<long long>(left, 0x7fffffff)));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min<long long>(left, 0x7fffffff)));
    }
    // A body announced as too long fails before it comes; one that does not say fails on the way.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);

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

// The request that a redirect answer asks for, as the phone's loader makes it: 303, and 301 or
// 302 after a POST, become a GET without the body; 307 and 308 repeat the request as it was, but
// only to the same host, since the body may hold a password. None (with `error`) when the
// redirect is refused; none without an error when the answer is not a redirect to follow.
std::optional<HttpRequest> redirectOf(CurlHttpClient::Job& job, long status, HttpError& error) {
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
    char* location = nullptr;
    curl_easy_getinfo(job.easy, CURLINFO_REDIRECT_URL, &location);
    if (!location || !*location) return std::nullopt;
    if (job.redirects >= kMaxRedirects) {
        error = {HttpErrorCode::HTTPTooManyRedirects, "too many redirects"};
        return std::nullopt;
    }
    HttpRequest next = job.request;
    next.url = location;
    if (!permitted(next.url, true, error)) return std::nullopt;
    const bool keepsMethod = status == 307 || status == 308;
    const bool hasBody = next.method != "GET" && next.method != "HEAD";
    if (hasBody && !keepsMethod && (status == 303 || next.method == "POST")) {
        next.method = "GET";
        next.body.clear();
        std::erase_if(next.headers, [](const auto& h) {
            std::string name = h.first;
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return name == "content-type" || name == "content-length";
        });
    } else if (hasBody && !AddressRule::sameOrigin(job.request.url, next.url)) {
        error = {HttpErrorCode::BadServerResponse, "refused: a redirect would send the request body to another host"};
        return std::nullopt;
    }
    return next;
}

HttpResult resultOf(CurlHttpClient::Job& job, CURLcode code) {
    HttpResult result;
    if (code == CURLE_WRITE_ERROR && job.bodyTooLong) code = CURLE_FILESIZE_EXCEEDED;
    if (code == CURLE_FILESIZE_EXCEEDED) {
        result.error = {HttpErrorCode::DataLengthExceedsMaximum,
                        "refused: the answer is longer than " + std::to_string(job.request.maxBodyBytes) + " bytes"};
        job.body.clear();
        return result;
    }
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
    auto fail = [&](std::unique_ptr<Job> job, HttpError error) {
        if (error.code == HttpErrorCode::None) error = {HttpErrorCode::Unknown, "could not start the transfer"};
        HttpResult result;
        result.error = std::move(error);
        recycle(*job);
        deliver(std::move(job), std::move(result));
    };
    auto begin = [&](std::unique_ptr<Job> job) {
        HttpError error;
        if (!prepare(*job, pool, error) || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
            fail(std::move(job), std::move(error));
            return;
        }
        CURL* easy = job->easy;
        active.emplace(easy, std::move(job));
    };
    // A redirect answer starts the next leg on the same job; true when the job went on (or
    // failed and was delivered), false when the answer is the result.
    auto follow = [&](std::unique_ptr<Job>& job) {
        long status = 0;
        curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
        HttpError error;
        std::optional<HttpRequest> next = redirectOf(*job, status, error);
        if (error.code != HttpErrorCode::None) {
            fail(std::move(job), std::move(error));
            return true;
        }
        if (!next) return false;
        job->request = std::move(*next);
        ++job->redirects;
        begin(std::move(job));
        return true;
    };
    for (;;) {
        std::deque<std::unique_ptr<Job>> fresh;
        {
            std::lock_guard lock(mutex_);
            if (quit_) break;
            fresh.swap(incoming_);
        }
        for (auto& job : fresh) begin(std::move(job));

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
            if (code == CURLE_OK && follow(job)) continue;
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
