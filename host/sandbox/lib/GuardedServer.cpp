#include "host/sandbox/lib/GuardedServer.h"

#include "host/sandbox/lib/ChunkedFraming.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

namespace sandbox {
namespace {

using Clock = std::chrono::steady_clock;

bool waitFor(int sock, short events, std::chrono::milliseconds wait) {
    pollfd fd{sock, events, 0};
    int ready;
    do {
        ready = ::poll(&fd, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void addressOf(int sock, bool remote, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int got = remote ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                     : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
        port = ntohs(in.sin6_port);
    }
    ip = text;
}

// The longest line of a request's head that the library reads (it refuses a longer one only once
// it holds all of it), and the longest request line, which it measures with its line's end.
constexpr std::size_t kMaxHeadLine = CPPHTTPLIB_HEADER_MAX_LENGTH;
constexpr std::size_t kMaxRequestLine = CPPHTTPLIB_REQUEST_URI_MAX_LENGTH - 2;

// Said on a connection whose request line was refused as it came, which the library leaves
// unanswered.
constexpr std::string_view kRequestLineTooLong =
    "HTTP/1.1 414 URI Too Long\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kBadRequestLine =
    "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

bool isToken(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), ChunkedFraming::isTokenChar);
}

// The status a request is refused with before its body is read, or 0. Every reader of the request
// must find its body's end at the same place: a proxy in front that took another length or coding
// than this server (or a header this server does not take for one, as a name with a space before
// its colon) would read what follows as a request of its own. And the library would inflate an
// encoded body whole, past any bound of what was sent.
int refusalBeforeBody(const httplib::Request& req) {
    if (!std::all_of(req.headers.begin(), req.headers.end(), [](const auto& header) { return isToken(header.first); }))
        return 400;
    // Two hosts: a reader in front may route by the other one.
    if (req.get_header_value_count("Host") > 1) return 400;
    const std::size_t lengths = req.get_header_value_count("Content-Length");
    const std::size_t codings = req.get_header_value_count("Transfer-Encoding");
    if (lengths + codings > 1) return 400;
    const std::string length = req.get_header_value("Content-Length");
    if (lengths) {
        if (length.empty() || !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 400;
    }
    // The only coding the library reads: it would read any other body to the connection's end.
    if (codings && strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") != 0) return 400;
    // The library reads no body of a GET, a HEAD or an OPTIONS, whatever the head says: a body
    // said there would be read as the next request.
    static constexpr std::string_view kWithBodies[] = {"POST", "PUT", "PATCH", "DELETE", "PRI"};
    const bool read = std::find(std::begin(kWithBodies), std::end(kWithBodies), req.method) != std::end(kWithBodies);
    if (!read && (codings || length.find_first_not_of('0') != std::string::npos)) return 400;
    if (req.has_header("Content-Encoding")) return 415;
    return 0;
}

// One connection's socket, read against the current request's deadline and its head's and body's
// bounds.
class GuardedStream final : public httplib::Stream {
public:
    GuardedStream(int sock, const GuardedServer::Limits& limits, std::chrono::milliseconds readWait,
                  std::chrono::milliseconds writeWait, std::function<bool()> crowded)
        : sock_(sock),
          limits_(limits),
          readWait_(readWait),
          writeWait_(writeWait),
          crowded_(std::move(crowded)),
          // A chunked body carries its chunks' sizes besides its bytes: a sender's usual chunks
          // add far less than this.
          maxBodyRead_(limits.maxBodyBytes + limits.maxBodyBytes / 64 + 1024) {}

    // A new request begins: its own deadline, and its head and body are counted again.
    void beginRequest() {
        begun_ = Clock::now();
        deadline_ = begun_ + limits_.requestDeadline;
        inHead_ = true;
        headLines_ = 0;
        lineLength_ = 0;
        bodyRead_ = 0;
        bodyBounded_ = false;
        framingEscaped_ = false;
        crSeen_ = false;
        chunks_.reset();
        line_.clear();
    }

    // The request's body has no length the library holds it to (it comes in chunks, or until the
    // connection ends): the stream bounds what it reads of it. A body with a length over the
    // bound the library refuses itself (413), reading past it without keeping it.
    void boundBody() { bodyBounded_ = true; }
    // The request's body comes in chunks: their framing is read strictly as the library reads it.
    void readChunks() { chunks_.emplace(kMaxHeadLine, limits_.maxHeaderLines, limits_.maxBodyBytes); }

    // Waits at most `wait` for the next request, less once the server is crowded.
    bool awaitRequest(std::chrono::milliseconds wait) { return hasBuffered() || waitReadable(Clock::now() + wait); }

    // The request was cut off by its deadline or its head's or body's bound, or is answered
    // without its body being read. Where it ends is unknown, so nothing after it on the
    // connection can be read as a request.
    bool refused() const { return refused_; }
    void refuseUnread() { refused_ = true; }
    // Refused for a body over its bound.
    bool bodyTooLarge() const { return bodyTooLarge_; }
    // Refused for a request line over its bound, before the library held all of it.
    bool requestLineTooLong() const { return requestLineTooLong_; }
    // Refused for a request line that ends otherwise than in CR LF or holds a CR of its own.
    bool requestLineMalformed() const { return requestLineMalformed_; }
    // The head gave its length or coding with a %-escape, which the library decodes in every
    // header's value before anyone sees it: a proxy in front would read that framing otherwise.
    bool framingEscaped() const { return framingEscaped_; }

    // Bytes already received and not yet handed out: the rest of a request, or the next one.
    bool hasBuffered() const { return begin_ < end_; }

    bool is_readable() const override {
        return hasBuffered() || waitReadable(Clock::now() + std::min(readWait_, left()));
    }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, writeWait_); }

    // The library reads a request's head a byte at a time: it is served from one receive of up to
    // a buffer's worth rather than a wait and a system call per byte.
    ssize_t read(char* ptr, size_t size) override {
        for (;;) {
            if (!hasBuffered()) {
                if (left().count() <= 0) return refuse();
                // Taken at once when it is there, as it mostly is; waited for only when it is not.
                ssize_t n = receive(MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    if (!waitReadable(Clock::now() + std::min(readWait_, left()))) return refuse();
                    n = receive(0);
                }
                if (n <= 0) return n;
                begin_ = 0;
                end_ = static_cast<size_t>(n);
            }
            size_t n = std::min(size, end_ - begin_);
            std::memcpy(ptr, buffer_.data() + begin_, n);
            begin_ += n;
            if (inHead_) {
                if (!countHead(ptr, n)) return refuse();
            } else if (bodyBounded_ && (bodyRead_ += n) > maxBodyRead_) {
                bodyTooLarge_ = true;
                return refuse();
            }
            if (chunks_) {
                const auto kept = chunks_->filter(ptr, n);
                if (!kept) {
                    bodyTooLarge_ = chunks_->tooLarge();
                    return refuse();
                }
                // All of it the trailer's fields, which the library is not given: read on.
                if (*kept == 0) continue;
                n = *kept;
            }
            return static_cast<ssize_t>(n);
        }
    }

    // Sent at once where the socket has room; a wait only when it is full.
    ssize_t write(const char* ptr, size_t size) override {
        for (;;) {
            const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !is_writable()) return -1;
        }
    }

    // Asked of every request; the connection's two ends stay the same.
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        if (remotePort_ < 0) addressOf(sock_, true, remoteIp_, remotePort_);
        ip = remoteIp_;
        port = remotePort_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        if (localPort_ < 0) addressOf(sock_, false, localIp_, localPort_);
        ip = localIp_;
        port = localPort_;
    }
    socket_t socket() const override { return sock_; }

private:
    ssize_t refuse() {
        refused_ = true;
        return -1;
    }

    ssize_t receive(int flags) {
        ssize_t n;
        do {
            n = ::recv(sock_, buffer_.data(), buffer_.size(), flags);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    // While the server is crowded, a request has only the crowded wait to arrive whole.
    std::chrono::milliseconds left() const {
        auto deadline = deadline_;
        if (crowded_()) deadline = std::min(deadline, begun_ + limits_.crowdedWait);
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    }

    // Waits for bytes until `end`, in slices, so that a wait begun while the server was quiet
    // ends once it is crowded and the connection has been silent for the crowded wait.
    bool waitReadable(Clock::time_point end) const {
        for (;;) {
            const auto now = Clock::now();
            const auto slice =
                std::min(std::chrono::duration_cast<std::chrono::milliseconds>(end - now), limits_.crowdedWait);
            if (waitFor(sock_, POLLIN, slice)) return true;
            if (Clock::now() >= end || crowded_()) return false;
        }
    }

    // Counts the head's lines up to the empty one that ends it; false once there are too many, or
    // one is too long, or the head is not written as one reading: a line ends in CR LF alone (a
    // reader in front may end one at a CR or an LF by itself, where the library ends it only at
    // the LF, keeping the CR in the line), and no header line begins with a space or a tab, which
    // some readers join to the line before it.
    bool countHead(const char* data, size_t n) {
        for (size_t i = 0; i < n && inHead_; ++i) {
            const char c = data[i];
            if (crSeen_) {
                if (c != '\n') return malformed();
                crSeen_ = false;
                if (lineLength_ == 0 && headLines_ > 0) inHead_ = false;  // the empty line
                if (++headLines_ > limits_.maxHeaderLines + 1) return false;
                lineLength_ = 0;
                noteHeader();
                continue;
            }
            if (c == '\r') {
                crSeen_ = true;
                continue;
            }
            if (c == '\n' || (lineLength_ == 0 && headLines_ > 0 && (c == ' ' || c == '\t'))) return malformed();
            if (++lineLength_ > (headLines_ == 0 ? kMaxRequestLine : kMaxHeadLine)) {
                requestLineTooLong_ = headLines_ == 0;
                return false;
            }
            if (headLines_ > 0) line_ += c;
        }
        return true;
    }

    bool malformed() {
        requestLineMalformed_ = headLines_ == 0;
        return false;
    }

    // A header line of the head as sent, before the library decodes its value.
    void noteHeader() {
        const auto colon = line_.find(':');
        if (colon != std::string::npos && line_.find('%', colon) != std::string::npos) {
            const std::string name = line_.substr(0, colon);
            if (strcasecmp(name.c_str(), "Content-Length") == 0 || strcasecmp(name.c_str(), "Transfer-Encoding") == 0)
                framingEscaped_ = true;
        }
        line_.clear();
    }

    int sock_;
    const GuardedServer::Limits& limits_;
    std::chrono::milliseconds readWait_, writeWait_;
    std::function<bool()> crowded_;
    size_t maxBodyRead_;
    Clock::time_point begun_ = Clock::now(), deadline_ = begun_;
    bool inHead_ = true;
    size_t headLines_ = 0, lineLength_ = 0, bodyRead_ = 0;
    bool refused_ = false, bodyTooLarge_ = false, bodyBounded_ = false, requestLineTooLong_ = false;
    bool requestLineMalformed_ = false, framingEscaped_ = false, crSeen_ = false;
    std::optional<ChunkedFraming> chunks_;
    std::string line_;  // the head's current header line
    mutable std::string remoteIp_, localIp_;
    mutable int remotePort_ = -1, localPort_ = -1;
    std::array<char, 4096> buffer_;
    size_t begin_ = 0, end_ = 0;
};

// The stream of the request this thread is answering, for the library's handlers, which are not
// told of it.
thread_local GuardedStream* tAnswering = nullptr;

// Ends the connection after the answer to `req`, which says so: where the request ends, and so
// where a next one would begin, is not known once it is refused.
void closeAfter(const httplib::Request& req) {
    // The request is the library's own, not const where it was made.
    auto& request = const_cast<httplib::Request&>(req);
    request.headers.erase("Connection");
    request.headers.emplace("Connection", "close");
    if (tAnswering) tAnswering->refuseUnread();
}

}  // namespace

GuardedServer::GuardedServer(Limits limits) : limits_(limits) {
    set_payload_max_length(limits_.maxBodyBytes);
    // The library reads a chunked body whole, whatever its length; the stream stops it at the
    // bound, and the library's "bad request" for a body it could not read becomes what it is.
    set_error_handler(HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        if (tAnswering && tAnswering->bodyTooLarge()) res.status = 413;
        // Every refusal ends the connection, the library's own as well (a head or a body it could
        // not read, a range it could not take), which come before the body is read or part way
        // through it. Only a request for a path not here, or not with that method, was read
        // whole.
        if (res.status != 404 && res.status != 405) closeAfter(req);
        return HandlerResponse::Unhandled;
    }));
    set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        // Run once the head is read, before the body is. The request is the library's own, not
        // const where it was made.
        auto& request = const_cast<httplib::Request&>(req);
        const bool escaped = tAnswering && tAnswering->framingEscaped();
        if (const int status = escaped ? 400 : refusalBeforeBody(req)) {
            res.status = status;
            closeAfter(req);  // the body stays unread
            return HandlerResponse::Handled;
        }
        const bool chunked = strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") == 0;
        if (tAnswering && (chunked || !req.has_header("Content-Length"))) tAnswering->boundBody();
        if (tAnswering && chunked) tAnswering->readChunks();
        // One range is a part of the answer; a list of them is answered whole, as the standard
        // lets a server do, since overlapping ranges would repeat the same bytes without end. The
        // ranges are read before any handler runs and applied once it has answered.
        if (req.ranges.size() > 1) request.ranges.clear();
        return HandlerResponse::Unhandled;
    });
}

void GuardedServer::widenBacklog(int connections) {
    // listen() again on a listening socket only changes its queue.
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, connections);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    using std::chrono::milliseconds, std::chrono::seconds, std::chrono::microseconds;
    const auto readWait = std::chrono::duration_cast<milliseconds>(seconds(read_timeout_sec_) +
                                                                   microseconds(read_timeout_usec_));
    const auto writeWait = std::chrono::duration_cast<milliseconds>(seconds(write_timeout_sec_) +
                                                                    microseconds(write_timeout_usec_));
    ++open_;
    GuardedStream stream(sock, limits_, readWait, writeWait, [this] { return open_.load() > limits_.crowdedAbove; });
    tAnswering = &stream;
    bool ok = true;
    bool closed = false;
    for (std::size_t left = keep_alive_max_count_; left > 0 && !closed && svr_sock_ != INVALID_SOCKET; --left) {
        // Between requests a connection waits at most the keep-alive time for the next one.
        if (!stream.awaitRequest(seconds(keep_alive_timeout_sec_))) break;
        stream.beginRequest();
        ok = process_request(stream, left == 1, closed, nullptr);
        if (stream.requestLineTooLong()) stream.write(kRequestLineTooLong.data(), kRequestLineTooLong.size());
        if (stream.requestLineMalformed()) stream.write(kBadRequestLine.data(), kBadRequestLine.size());
        if (!ok || stream.refused()) break;
    }
    tAnswering = nullptr;
    --open_;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace sandbox
