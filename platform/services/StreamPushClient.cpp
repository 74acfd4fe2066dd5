/*
 * Implements PushClient over HTTP with libcurl, one worker thread per started session. The worker
 * registers at base/push/register for a client id, then reads base/push/stream one line per
 * payload. Lines pass through a PushInbox to the main loop, where receivePayload() stores each
 * under a new id and tells the delegate. Everything the worker hands to the client goes through
 * Session::post(), which drops tasks once stopped. stopSdk() marks the session stopped, wakes each
 * wait the worker can be in, and joins the thread.
 */
#include "platform/services/StreamPushClient.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>

#include "platform/foundation/AddressRule.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Value.h"
#include "platform/net/FormEncoder.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PushInbox.h"
#include "platform/services/PushLineReader.h"

namespace platform {
namespace {

// Caps the doubling retry pause at 30 s.
constexpr double kLongestPause = 30.0;

// The registration's answer is a few bytes; a longer one ends the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto& body = *static_cast<std::string*>(user);
    // Returning fewer bytes than given makes libcurl fail the transfer with a write error.
    if (body.size() + size * count > HttpRequest::kMaxReplyBytes) return 0;
    body.append(data, size * count);
    return size * count;
}

CURL* makeEasy() {
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    // libcurl is kept from using signals on this worker thread. Keep-alive probes start after 10 s
    // idle and repeat every 10 s, so a dead connection under a quiet stream is noticed. Connecting
    // gets 10 s, and no overall timeout is set here.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPIDLE, 10L);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPINTVL, 10L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 10L);
    return e;
}

}  // namespace

struct StreamPushClient::Session {
    ~Session() {
        // Runs only when the last holder lets go: the worker, `session_`, or a posted task.
        if (multi) curl_multi_cleanup(multi);
    }
    // The session's transfers run on this multi handle, so that a stop can wake its wait.
    CURLM* multi = curl_multi_init();
    std::string base;
    std::string appId;
    std::string appVersion;
    RunLoop* loop = nullptr;
    StreamPushClient* owner = nullptr;  // touched only on the main loop, and only while not stopped
    std::atomic<bool> stopped{false};
    std::mutex mutex;
    std::condition_variable wake;
    // Past what may wait for the main loop, the reader stops reading and the stream waits in the
    // sockets' buffers.
    PushInbox inbox{PushInbox::Limits{}, [this] { askForDelivery(); },
                    [this] {
                        if (multi) curl_multi_wakeup(multi);
                    }};

    void askForDelivery() {
        post([this](StreamPushClient& client) {
            // Stopped is checked before each line and again after it, since the delegate may stop
            // the client during receivePayload().
            inbox.deliver([&](std::string line) {
                if (stopped) return false;
                client.receivePayload(std::move(line));
                return !stopped.load();  // the delegate may have stopped the client
            });
        });
    }

    // Runs `task` on the main loop unless the session has been stopped by then.
    void post(std::function<void(StreamPushClient&)> task) {
        // The task holds the session alive until it runs, so `this` is still valid after stopSdk()
        // has dropped `session_`. `owner` is used only when not stopped.
        loop->post([this, keep = self.lock(), task = std::move(task)] {
            if (!stopped) task(*owner);
        });
    }
    // Waits `seconds` unless stopped first; false when stopped.
    bool pause(double seconds) {
        std::unique_lock lock(mutex);
        // stopSdk() sets `stopped` under this mutex before notifying, so a pause that is just
        // starting cannot miss the stop.
        wake.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopped.load(); });
        return !stopped;
    }
    std::weak_ptr<Session> self;

    // Runs `easy` to its end on the session's multi handle; a stop wakes the wait and ends the
    // transfer at once (CURLE_ABORTED_BY_CALLBACK), however quiet the stream is.
    CURLcode perform(CURL* easy) {
        if (!multi || curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
        // A stop before the transfer finishes leaves this result.
        CURLcode result = CURLE_ABORTED_BY_CALLBACK;
        for (bool done = false; !done && !stopped;) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                result = message->data.result;
                done = true;
            }
            if (done || stopped) break;
            // Flushing before each poll makes sure lines that wait get a delivery asked before the
            // thread sleeps for up to 1000 ms.
            inbox.flush();
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // The handle is always removed, so the caller can read its info and clean it up.
        curl_multi_remove_handle(multi, easy);
        return result;
    }

    // The client id the service gave, or "" with `error` set.
    std::string registerClient(std::string& error) {
        CURL* e = makeEasy();
        if (!e) {
            error = "could not create a transfer";
            return {};
        }
        std::string url = base + "/push/register";
        // Only the app id and version are posted.
        std::string form = FormEncoder::encode({{"appid", appId}, {"version", appVersion}});
        std::string body;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, form.c_str());
        curl_easy_setopt(e, CURLOPT_TIMEOUT, 10L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
        CURLcode code = perform(e);
        long status = 0;
        // The status is read before cleanup frees the handle.
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(e);
        if (code != CURLE_OK) {
            error = std::string("push registration failed: ") + curl_easy_strerror(code);
            return {};
        }
        std::optional<Json> reply = parseJson(body);
        const Json* id = reply ? lookup(*reply, "clientid") : nullptr;
        // Only a 2xx reply whose JSON holds a non-empty text "clientid" counts as a registration.
        if (status < 200 || status > 299 || !isText(id) || id->get<std::string>().empty()) {
            error = "push registration refused (status " + std::to_string(status) + ")";
            return {};
        }
        return id->get<std::string>();
    }
};

namespace {

struct StreamState {
    CURL* easy = nullptr;
    // A stream line may be as long as a reply is allowed to be.
    PushLineReader lines{HttpRequest::kMaxReplyBytes};
    bool unknownClient = false;
    bool gotPayload = false;
    bool closed = false;  // the inbox took no more: the client is stopping
    PushInbox* inbox = nullptr;
};

size_t readStream(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<StreamState*>(user);
    long status = 0;
    // The status is checked on every write. A 404 means the service has forgotten the client id,
    // and the worker registers again. Any other non-2xx body ends the transfer unread.
    curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status == 404) {
        state.unknownClient = true;
        return 0;  // ends the transfer
    }
    if (status < 200 || status > 299) return 0;
    // put() may block this thread while the inbox is full. Once it fails because the inbox is
    // closed, the callback returns 0 to end the transfer.
    state.lines.feed(std::string_view(data, size * count), [&state](std::string line) {
        state.gotPayload = true;
        if (!state.closed && !state.inbox->put(std::move(line))) state.closed = true;
    });
    return state.closed ? 0 : size * count;
}

}  // namespace

StreamPushClient::StreamPushClient(std::string baseUrl, double firstPause)
    : baseUrl_(std::move(baseUrl)), firstPause_(firstPause) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

StreamPushClient::~StreamPushClient() { stopSdk(); }

bool StreamPushClient::startSdk(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                                const std::string& appVersion, std::weak_ptr<PushClientDelegate> delegate) {
    (void)appKey;     // the sandbox's push service needs neither; the key and secret are not sent
    (void)appSecret;  // anywhere, so they cannot leak from here
    // These checks come before stopSdk(), so a refused start leaves any running session as it was.
    if (!Process::exists() || !AddressRule::isPermitted(baseUrl_) || appId.empty()) return false;
    // A started client is restarted: the old worker is stopped and joined first.
    stopSdk();
    appId_ = appId;
    delegate_ = std::move(delegate);
    status_ = StatusStarted;
    auto session = std::make_shared<Session>();
    session->self = session;
    session->base = baseUrl_;
    session->appId = appId;
    session->appVersion = appVersion;
    session->loop = &Process::current().runLoop();
    session->owner = this;
    session_ = session;
    // The thread holds its own reference, so the session outlives `session_` being reset.
    thread_ = std::thread([this, session] { run(session); });
    return true;
}

void StreamPushClient::stopSdk() {
    if (session_) {
        {
            std::lock_guard lock(session_->mutex);
            session_->stopped = true;
        }
        session_->wake.notify_all();
        // Closing the inbox frees a put() or drain() that blocks the worker, and the multi wakeup
        // ends its poll.
        session_->inbox.close();
        if (session_->multi) curl_multi_wakeup(session_->multi);
    }
    // After the join no worker is left; unread payloads and the client id are dropped, and the
    // status goes back to none.
    if (thread_.joinable()) thread_.join();
    session_.reset();
    status_ = StatusNone;
    clientId_.clear();
    payloads_.clear();
    payloadOrder_.clear();
}

std::optional<std::string> StreamPushClient::retrivePayloadById(const std::string& payloadId) {
    auto it = payloads_.find(payloadId);
    if (it == payloads_.end()) return std::nullopt;
    std::string bytes = std::move(it->second);
    payloads_.erase(it);
    // A payload is handed over once; it leaves both the map and the order.
    std::erase(payloadOrder_, payloadId);
    return bytes;
}

void StreamPushClient::receivePayload(std::string line) {
    // The counter is not reset by stopSdk(), so ids are not reused across restarts.
    std::string payloadId = "payload-" + std::to_string(nextPayload_++);
    payloads_[payloadId] = std::move(line);
    payloadOrder_.push_back(payloadId);
    // A payload stays until it is read; a delegate that reads none keeps only the latest.
    while (payloadOrder_.size() > kKeptPayloads) {
        payloads_.erase(payloadOrder_.front());
        payloadOrder_.pop_front();
    }
    if (auto d = delegate_.lock()) d->pushClientDidReceivePayload(payloadId, appId_);
}

std::size_t StreamPushClient::waitingPayloads() const { return session_ ? session_->inbox.waitingLines() : 0; }

std::size_t StreamPushClient::waitingPayloadBytes() const { return session_ ? session_->inbox.waitingBytes() : 0; }

void StreamPushClient::run(std::shared_ptr<Session> session) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // SIGPIPE is blocked on this thread, so a write to a closed socket fails with an error instead
    // of ending the process.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    double pause = firstPause_;
    // Each failure doubles the pause: a first pause of 1 s grows 1, 2, 4, 8, 16, then stays at 30.
    auto grow = [&] { pause = std::min(kLongestPause, pause * 2); };
    while (!session->stopped) {
        std::string error;
        std::string id = session->registerClient(error);
        // A failed registration reports its error to the delegate, waits, and tries again with a
        // longer pause.
        if (id.empty()) {
            if (session->stopped) break;
            session->post([error](StreamPushClient& client) {
                if (auto d = client.delegate_.lock()) d->pushClientDidOccurError(error);
            });
            if (!session->pause(pause)) break;
            grow();
            continue;
        }
        // Status and client id change on the main loop, just before the delegate is told.
        session->post([id](StreamPushClient& client) {
            client.status_ = StatusRegistered;
            client.clientId_ = id;
            if (auto d = client.delegate_.lock()) d->pushClientDidRegisterClient(id);
        });

        // Read the stream until the service forgets this client id.
        for (;;) {
            StreamState state;
            state.easy = makeEasy();
            // If no handle can be made, the worker leaves the stream loop and registers again
            // after a pause.
            if (!state.easy) break;
            state.inbox = &session->inbox;
            std::string url = session->base + "/push/stream?clientid=" + FormEncoder::escape(id);
            curl_easy_setopt(state.easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(state.easy, CURLOPT_WRITEFUNCTION, readStream);
            curl_easy_setopt(state.easy, CURLOPT_WRITEDATA, &state);
            session->perform(state.easy);
            // Before any pause, the worker waits until the loop has taken every line this stream
            // delivered.
            session->inbox.drain();
            long status = 0;
            curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &status);
            // This also catches a 404 with an empty body, where readStream never ran.
            if (status == 404) state.unknownClient = true;
            curl_easy_cleanup(state.easy);
            if (session->stopped || state.unknownClient) break;
            // A stream that carried anything resets the backoff before the reconnect pause.
            if (state.gotPayload) pause = firstPause_;
            if (!session->pause(pause)) break;
            grow();
        }
        // After the id is forgotten or no handle could be made, the worker pauses before
        // registering again; a stop during that pause ends the worker.
        if (!session->stopped && !session->pause(pause)) break;
    }
}

}  // namespace platform
