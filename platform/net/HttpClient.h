#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// Form fields, kept sorted by name: the form writer emits them in this order.
// A value is a text or an integer; integers are written in decimal.
using FormValue = std::variant<std::string, long long>;
using FormFields = std::map<std::string, FormValue>;

// Why a request got no HTTP answer. The numbers are the phone platform's URL error codes, so the
// app's error objects carry the same codes the phone would report.
enum class HttpErrorCode : int {
    None = 0,
    Unknown = -1,
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    UnsupportedURL = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    HTTPTooManyRedirects = -1007,
    NotConnectedToInternet = -1009,
    BadServerResponse = -1011,
    CannotDecodeContentData = -1016,
    CannotParseResponse = -1017,
    AppTransportSecurityRequiresSecureConnection = -1022,  // plain http beyond this machine
    DataLengthExceedsMaximum = -1103,                      // a body past the request's limit
    SecureConnectionFailed = -1200,
    ServerCertificateUntrusted = -1202,
};

struct HttpError {
    HttpErrorCode code = HttpErrorCode::None;
    std::string message;  // for people and logs; never holds request bodies
};

// One finished request: either the server answered (any status) or the transport failed.
struct HttpResult {
    int status = 0;             // 0 when there was no answer
    std::string contentType;    // the whole header value, e.g. "text/html; charset=utf-8"
    std::string mediaType;      // lower-case type/subtype without parameters, e.g. "text/html"
    std::string body;           // bytes as received
    HttpError error;            // set when there was no answer

    bool answered() const { return error.code == HttpErrorCode::None; }
    bool statusIsSuccess() const { return status >= 200 && status <= 299; }
};

// What a group of requests may receive together, shared with the client's thread: each answer's
// bytes are taken from it as they arrive, and a request whose next bytes it cannot give fails
// (DataLengthExceedsMaximum) before it holds them; one that announces more than is left fails before
// its body comes. Closing it cancels every request that draws on it: one still coming ends
// (Cancelled) without its body, one started later fails at once.
class HttpAllowance {
public:
    explicit HttpAllowance(std::size_t bytes) : left_(bytes) {}
    // Takes `bytes` when that many are left; from any thread.
    bool take(std::size_t bytes);
    std::size_t left() const { return left_.load(); }
    void close() { closed_ = true; }
    bool closed() const { return closed_.load(); }

private:
    std::atomic<std::size_t> left_;
    std::atomic<bool> closed_{false};
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // in order, sent as given
    std::string body;
    // The phone platform's default, for the whole exchange (redirects included): a server that
    // trickles its answer cannot hold a request, and the busy overlay in front of it, for ever.
    double timeoutSeconds = 60.0;
    // The longest answer body taken; a longer one fails the request (DataLengthExceedsMaximum)
    // before it can take the app's memory. API replies are a few kilobytes.
    std::size_t maxBodyBytes = kMaxReplyBytes;
    // Shared with other requests, when set: see HttpAllowance.
    std::shared_ptr<HttpAllowance> allowance;

    static constexpr std::size_t kMaxReplyBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kMaxPictureBytes = 16 * 1024 * 1024;

    static HttpRequest get(std::string url);
    // Form-encoded POST: fields sorted by name, names and values percent-escaped, joined by "&".
    static HttpRequest postForm(std::string url, const FormFields& fields);
    // A multipart body that the caller built byte for byte; `boundary` goes into the content type.
    static HttpRequest postMultipart(std::string url, const std::string& boundary, std::string body);

    // The value of a header, compared without case; empty when absent.
    std::string header(const std::string& name) const;
};

// The HTTP client that the app's requests go through. Asynchronous calls return at once; their
// completion is posted to the run loop that was current when the call was made (the main loop).
// "Accepted" means the request was queued: a false return never calls the completion.
// Addresses, and every redirect, are held to AddressRule (https, or http to this machine), and a
// request body never follows a redirect to another host.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResult&)>;

    virtual ~HttpClient() = default;

    // Asynchronous: any method, headers and body.
    virtual bool start(HttpRequest request, Completion completion) = 0;
    // Synchronous: blocks the calling thread until the answer or the failure (upload helpers,
    // picture downloads on a worker). Safe to call from any thread.
    virtual HttpResult send(HttpRequest request) = 0;

    bool postForm(const std::string& url, const FormFields& fields, Completion completion) {
        return start(HttpRequest::postForm(url, fields), std::move(completion));
    }
    bool get(const std::string& url, Completion completion) {
        return start(HttpRequest::get(url), std::move(completion));
    }
    bool postMultipart(const std::string& url, const std::string& boundary, std::string body, Completion completion) {
        return start(HttpRequest::postMultipart(url, boundary, std::move(body)), std::move(completion));
    }

    // The current Process's client (set by the host or the test); none when it has none.
    static std::shared_ptr<HttpClient> current();
};

// "text/html; Charset=UTF-8" -> "text/html".
std::string mediaTypeOf(const std::string& contentType);

}  // namespace platform
