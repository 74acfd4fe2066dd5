#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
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
    bool allowanceSpent = false;
    bool cancelled = false;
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

// Room for a body as it starts: the length it announced, or a start from which the string's
// doubling reaches the request's limit exactly rather than going past it (a body of 8 MB and a byte
// would otherwise be held in 16 MB, the 8 before it copied meanwhile).
void reserveBody(CurlHttpClient::Job& job, std::size_t first) {
    const std::size_t most = job.request.maxBodyBytes;
    curl_off_t announced = -1;
    if (curl_easy_getinfo(job.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0 &&
        static_cast<std::uint64_t>(announced) <= most) {
        job.body.reserve(static_cast<std::size_t>(announced));
        return;
    }
    std::size_t start = most;
    while (start / 2 >= std::max<std::size_t>(first, CURL_MAX_WRITE_SIZE)) start /= 2;
    job.body.reserve(start);
}

// Taking less than was given ends the transfer with CURLE_WRITE_ERROR.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto& job = *static_cast<CurlHttpClient::Job*>(user);
    const size_t n = size * count;
    if (job.body.size() + n > job.request.maxBodyBytes) {
        job.bodyTooLong = true;
        return 0;
    }
    if (const auto& allowance = job.request.allowance) {
        if (allowance->closed()) {
            job.cancelled = true;
            return 0;
        }
        if (!allowance->take(n)) {
            job.bodyTooLong = job.allowanceSpent = true;
            return 0;
        }
    }
    try {
        if (job.body.empty()) reserveBody(job, n);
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

// A transfer handle with what every request shares set once: a finished one is kept configured
// for the next request, which only sets what is its own.
CURL* newTransfer() {
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one by one, so that each is held to the same rule.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    return e;
}

// Lets go of what the last request lent a kept handle (its job, headers and body live no longer).
void forgetRequest(CURL* e) {
    curl_easy_setopt(e, CURLOPT_PRIVATE, nullptr);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, nullptr);
}

// Sets `job->easy` (its own, a kept one, or a new one) to its request; false (with the reason in
// `error`) when the request may not or cannot be made.
bool prepare(CurlHttpClient::Job& job, std::vector<CURL*>& kept, HttpError& error) {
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

    if (!job.easy && !kept.empty()) {
        job.easy = kept.back();
        kept.pop_back();
    }
    if (!job.easy) job.easy = newTransfer();
    if (!job.easy) {
        error = {HttpErrorCode::Unknown, "could not create a transfer"};
        return false;
    }
    if (job.headers) {
        curl_slist_free_all(job.headers);
        job.headers = nullptr;
    }
    job.body.clear();
    job.errorBuffer[0] = '\0';
    CURL* e = job.easy;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    // 0 is libcurl's "no limit" for the whole exchange and its default for the connection.
    const long limit = left == std::chrono::milliseconds::max().count()
                           ? 0L
                           : static_cast<long>(std::min<long long>(left, 0x7fffffff));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limit);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limit);
    // A body announced as too long fails before it comes; one that does not say fails on the way.
    std::size_t most = r.maxBodyBytes;
    if (r.allowance) {
        if (r.allowance->closed()) {
            error = {HttpErrorCode::Cancelled, "cancelled"};
            return false;
        }
        // libcurl reads a limit of 0 as none.
        if (r.allowance->left() == 0) {
            error = {HttpErrorCode::DataLengthExceedsMaximum, "the allowance is spent"};
            return false;
        }
        if (r.allowance->left() < most) {
            most = r.allowance->left();
            job.allowanceSpent = true;  // the reason, should the announced length be refused
        }
    }
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(most));

    if (curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) != CURLE_OK) {
        error = {HttpErrorCode::BadURL, "unusable URL"};
        return false;
    }
    // The method of the handle's last request is undone first.
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(e, CURLOPT_NOBODY, 0L);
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
    if (code == CURLE_WRITE_ERROR && job.cancelled) {
        result.error = {HttpErrorCode::Cancelled, "cancelled"};
        std::string().swap(job.body);  // let go of at once, not with the job
        return result;
    }
    if (code == CURLE_WRITE_ERROR && job.bodyTooLong) code = CURLE_FILESIZE_EXCEEDED;
    if (code == CURLE_FILESIZE_EXCEEDED) {
        std::string().swap(job.body);
        result.error = {
            HttpErrorCode::DataLengthExceedsMaximum,
            job.allowanceSpent
                ? std::string("refused: the answer is longer than its requests may still take")
                : "refused: the answer is longer than " + std::to_string(job.request.maxBodyBytes) + " bytes"};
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

// A finished request and its result, handed over once the lock has been let go.
struct Finished {
    std::unique_ptr<CurlHttpClient::Job> job;
    HttpResult result;
};

// What a dropped completion holds (a screen, a timer) belongs to its loop's thread: it is
// destroyed there, uncalled.
void dropCompletion(CurlHttpClient::Job& job) {
    if (job.completion && job.loop) job.loop->post([dropped = std::move(job.completion)] {});
}

void deliver(Finished finished) {
    auto& job = *finished.job;
    if (job.waiter) {
        job.waiter->set_value(std::move(finished.result));
        return;
    }
    if (job.completion && job.loop) {
        job.loop->post([completion = std::move(job.completion), result = std::move(finished.result)] {
            completion(result);
        });
    }
}

// Blocks SIGPIPE on the calling thread while libcurl writes from it (TLS writes can raise it even
// with CURLOPT_NOSIGNAL, and the app records that signal as a crash); one raised meanwhile is
// taken off the thread before the mask is put back.
class PipeSignalBlocked {
public:
    PipeSignalBlocked() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
        sigset_t pending;
        sigpending(&pending);
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalBlocked() {
        sigset_t pending;
        if (!pendingBefore_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec none{};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalBlocked(const PipeSignalBlocked&) = delete;
    PipeSignalBlocked& operator=(const PipeSignalBlocked&) = delete;

private:
    sigset_t pipe_, old_;
    bool pendingBefore_ = false;
};

}  // namespace

// The transfers in flight, the sockets libcurl wants watched and its timer. One lock guards them
// and every call into the multi handle. A request is started on its caller's thread, so that its
// bytes leave at once; the client's thread waits on the sockets and finishes what they answer, and
// only the completion crosses to the caller's loop. The sockets are watched through an epoll set,
// which takes a socket added on the caller's thread without waking the client's: a request on a
// kept connection wakes that thread only when its answer comes.
struct CurlHttpClient::Transfers {
    struct Watched {
        std::uint32_t events = 0;
        std::uint32_t generation = 0;  // a socket number that libcurl closed and opened again is new
    };
    using Time = std::chrono::steady_clock::time_point;
    // The client's thread never sleeps longer than this, so a request whose time limit is at least
    // this long need not wake it to say when it runs out.
    static constexpr auto kLongestSleep = std::chrono::seconds(60);
    // A request whose allowance was closed ends at its next bytes, or, while none come, within this.
    static constexpr auto kCancelCheck = std::chrono::milliseconds(100);

    std::mutex mutex;
    CURLM* multi = curl_multi_init();
    int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int watchFd = ::epoll_create1(EPOLL_CLOEXEC);
    bool quit = false;
    std::map<CURL*, std::unique_ptr<Job>> active;
    std::vector<CURL*> kept;  // finished handles, still configured, for the next requests
    std::map<curl_socket_t, Watched> sockets;
    std::uint32_t nextGeneration = 1;
    std::optional<Time> timer;
    std::optional<Time> sleepsUntil;  // while the client's thread waits (or is about to)

    Transfers() {
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, watchSocket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, setTimer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        epoll_event wakeEvent{};
        wakeEvent.events = EPOLLIN;
        wakeEvent.data.u64 = kWakeKey;
        ::epoll_ctl(watchFd, EPOLL_CTL_ADD, wakeFd, &wakeEvent);
    }
    ~Transfers() {
        for (CURL* easy : kept) curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        if (watchFd >= 0) ::close(watchFd);
        if (wakeFd >= 0) ::close(wakeFd);
    }

    // What an epoll event carries: the socket and its generation; the wake descriptor has its own.
    static constexpr std::uint64_t kWakeKey = ~std::uint64_t{0};
    static std::uint64_t keyOf(curl_socket_t socket, std::uint32_t generation) {
        return (std::uint64_t{generation} << 32) | static_cast<std::uint32_t>(socket);
    }

    static int watchSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
        auto& t = *static_cast<Transfers*>(user);
        if (what == CURL_POLL_REMOVE) {
            t.sockets.erase(socket);
            ::epoll_ctl(t.watchFd, EPOLL_CTL_DEL, socket, nullptr);  // gone already if libcurl closed it
            return 0;
        }
        const std::uint32_t events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
        auto [it, added] = t.sockets.try_emplace(socket);
        if (!added && it->second.events == events) return 0;
        if (added) it->second.generation = t.nextGeneration++;
        it->second.events = events;
        epoll_event event{};
        event.events = events;
        event.data.u64 = keyOf(socket, it->second.generation);
        // A number still in the set from a socket closed without a word is watched anew.
        if (::epoll_ctl(t.watchFd, added ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, socket, &event) != 0)
            ::epoll_ctl(t.watchFd, added ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, socket, &event);
        return 0;
    }
    static int setTimer(CURLM*, long milliseconds, void* user) {
        auto& t = *static_cast<Transfers*>(user);
        if (milliseconds < 0) t.timer.reset();
        else t.timer = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        return 0;
    }

    // Wakes the client's thread to see what changed.
    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
    }
    // Under the lock: whether the client's thread would sleep past libcurl's timer, or past the
    // next look at the allowances of the requests in flight.
    bool sleepsTooLong() const {
        if (!sleepsUntil) return false;
        if (timer && *timer < *sleepsUntil) return true;
        return *sleepsUntil > std::chrono::steady_clock::now() + kCancelCheck && mayBeCancelled();
    }

    // ---- under the lock
    void recycle(Job& job) {
        if (!job.easy) return;
        forgetRequest(job.easy);
        if (kept.size() < 8) {
            kept.push_back(job.easy);
            job.easy = nullptr;
        }
    }
    void fail(std::unique_ptr<Job> job, HttpError error, std::vector<Finished>& done) {
        if (error.code == HttpErrorCode::None) error = {HttpErrorCode::Unknown, "could not start the transfer"};
        HttpResult result;
        result.error = std::move(error);
        recycle(*job);
        done.push_back({std::move(job), std::move(result)});
    }
    void begin(std::unique_ptr<Job> job, std::vector<Finished>& done) {
        HttpError error;
        if (!prepare(*job, kept, error) || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
            fail(std::move(job), std::move(error), done);
            return;
        }
        CURL* easy = job->easy;
        active.emplace(easy, std::move(job));
    }
    // A redirect answer starts the next leg on the same job; true when the job went on (or failed),
    // false when the answer is the result.
    bool follow(std::unique_ptr<Job>& job, std::vector<Finished>& done) {
        long status = 0;
        curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
        HttpError error;
        std::optional<HttpRequest> next = redirectOf(*job, status, error);
        if (error.code != HttpErrorCode::None) {
            fail(std::move(job), std::move(error), done);
            return true;
        }
        if (!next) return false;
        job->request = std::move(*next);
        ++job->redirects;
        begin(std::move(job), done);
        return true;
    }
    // Whether a request in flight draws on an allowance, which may be closed while it waits.
    bool mayBeCancelled() const {
        return std::any_of(active.begin(), active.end(), [](const auto& a) { return a.second->request.allowance; });
    }
    // Ends the requests whose allowance was closed.
    void dropCancelled(std::vector<Finished>& done) {
        for (auto it = active.begin(); it != active.end();) {
            const auto& allowance = it->second->request.allowance;
            if (!allowance || !allowance->closed()) {
                ++it;
                continue;
            }
            curl_multi_remove_handle(multi, it->first);
            auto job = std::move(it->second);
            it = active.erase(it);
            HttpResult result;
            result.error = {HttpErrorCode::Cancelled, "cancelled"};
            recycle(*job);
            done.push_back({std::move(job), std::move(result)});
        }
    }
    // Lets libcurl act on a socket (or on its timer) and gathers what finished.
    void act(curl_socket_t socket, int events, std::vector<Finished>& done) {
        int running = 0;
        curl_multi_socket_action(multi, socket, events, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, easy);
            auto it = active.find(easy);
            if (it == active.end()) continue;
            auto job = std::move(it->second);
            active.erase(it);
            if (code == CURLE_OK && follow(job, done)) continue;
            HttpResult result = resultOf(*job, code);
            recycle(*job);
            done.push_back({std::move(job), std::move(result)});
        }
    }
};

CurlHttpClient::CurlHttpClient() {
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    transfers_ = std::make_unique<Transfers>();
    thread_ = std::thread([this] { threadMain(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(transfers_->mutex);
        transfers_->quit = true;
    }
    transfers_->wake();
    thread_.join();
    // Asynchronous requests still in flight are dropped; synchronous callers are released.
    std::lock_guard lock(transfers_->mutex);
    for (auto& [easy, job] : transfers_->active) {
        curl_multi_remove_handle(transfers_->multi, easy);
        dropCompletion(*job);
        if (!job->waiter) continue;
        HttpResult result;
        result.error = {HttpErrorCode::Cancelled, "the HTTP client is shutting down"};
        job->waiter->set_value(std::move(result));
    }
    transfers_->active.clear();
}

bool CurlHttpClient::launch(std::unique_ptr<Job> job) {
    Transfers& t = *transfers_;
    std::vector<Finished> done;
    bool wake = false;
    {
        PipeSignalBlocked quiet;
        std::lock_guard lock(t.mutex);
        if (t.quit) return false;
        t.begin(std::move(job), done);
        t.act(CURL_SOCKET_TIMEOUT, 0, done);  // connects, or sends on a kept connection, now
        wake = t.sleepsTooLong();
    }
    if (wake) t.wake();
    for (auto& finished : done) deliver(std::move(finished));
    return true;
}

bool CurlHttpClient::start(HttpRequest request, Completion completion) {
    if (!Process::exists()) return false;
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->completion = std::move(completion);
    job->loop = &Process::current().runLoop();
    return launch(std::move(job));
}

HttpResult CurlHttpClient::send(HttpRequest request) {
    std::promise<HttpResult> waiter;
    auto future = waiter.get_future();
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->waiter = &waiter;
    if (!launch(std::move(job))) {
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

    Transfers& t = *transfers_;
    constexpr int kEventsAtOnce = 32;
    epoll_event events[kEventsAtOnce];
    std::vector<Finished> done;
    std::unique_lock lock(t.mutex);
    while (!t.quit) {
        const auto now = std::chrono::steady_clock::now();
        const auto longest = now + (t.mayBeCancelled() ? std::chrono::steady_clock::duration(Transfers::kCancelCheck)
                                                       : std::chrono::steady_clock::duration(Transfers::kLongestSleep));
        t.sleepsUntil = std::min(t.timer.value_or(longest), longest);
        const int wait = static_cast<int>(
            std::max<long long>(std::chrono::ceil<std::chrono::milliseconds>(*t.sleepsUntil - now).count(), 0));
        lock.unlock();
        for (auto& finished : done) deliver(std::move(finished));
        done.clear();
        const int ready = ::epoll_wait(t.watchFd, events, kEventsAtOnce, wait);
        lock.lock();
        t.sleepsUntil.reset();
        if (t.quit) break;
        for (int i = 0; i < ready; ++i) {
            const std::uint64_t key = events[i].data.u64;
            if (key == Transfers::kWakeKey) {
                std::uint64_t count = 0;
                [[maybe_unused]] auto read = ::read(t.wakeFd, &count, sizeof count);
                continue;
            }
            const auto socket = static_cast<curl_socket_t>(key & 0xffffffffu);
            auto it = t.sockets.find(socket);
            if (it == t.sockets.end() || it->second.generation != key >> 32) continue;
            const std::uint32_t got = events[i].events;
            int what = 0;
            if (got & (EPOLLIN | EPOLLHUP)) what |= CURL_CSELECT_IN;
            if (got & EPOLLOUT) what |= CURL_CSELECT_OUT;
            if (got & EPOLLERR) what |= CURL_CSELECT_ERR;
            t.act(socket, what, done);
        }
        if (t.timer && std::chrono::steady_clock::now() >= *t.timer) {
            t.timer.reset();
            t.act(CURL_SOCKET_TIMEOUT, 0, done);
        }
        t.dropCancelled(done);
    }
    // Shutting down: what finished meanwhile goes to synchronous callers only; a dropped completion
    // goes to its loop uncalled, to be destroyed there.
    lock.unlock();
    for (auto& finished : done) {
        if (finished.job->waiter) deliver(std::move(finished));
        else dropCompletion(*finished.job);
    }
}

}  // namespace platform
