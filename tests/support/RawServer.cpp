/*
 * Listens on a loopback port the kernel picks and runs an acceptor thread that polls the listener
 * every 50 ms, so it can notice `stopping_`. Each accepted socket gets its own thread. That thread
 * reads until the request head's blank line, runs the script with a `send` that fails once the
 * server is stopping or a write comes up short, then half-closes. The destructor stops accepting
 * first, then shuts down every connection under the mutex so blocked reads and writes return,
 * joins all threads, and only then closes the sockets.
 */
#include "tests/support/RawServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace testing_support {

RawServer::RawServer(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    // `sin_port` was left zero by `address{}`, so `bind` took any free port; `getsockname` reads
    // back the one chosen.
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

RawServer::~RawServer() {
    // The acceptor is joined before the listener is closed and before `threads_` is read, because
    // the acceptor thread appends to `threads_`.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    {
        std::lock_guard lock(mutex_);
        // Shutdown, not close, wakes a connection thread blocked in `recv` or `send` while its
        // descriptor stays valid for it.
        for (int sock : sockets_) ::shutdown(sock, SHUT_RDWR);
    }
    for (auto& thread : threads_) thread.join();
    // Closed only after every connection thread has finished using its socket.
    for (int sock : sockets_) ::close(sock);
}

RawServer::Script RawServer::fillerAnswer(std::size_t bytes, bool announced) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (announced) head += "Content-Length: " + std::to_string(bytes) + "\r\n";
    auto parts =
        std::make_shared<const std::pair<std::string, std::string>>(head + "\r\n", std::string(64 * 1024, 'x'));
    return [parts, bytes](const auto& send) {
        bool going = send(parts->first);
        // Chunks are always whole 64 KB, so the body rounds up to a multiple of 65536. For
        // example, bytes = 100000 sends two chunks (131072 bytes), and bytes = 0 sends only the
        // head.
        for (std::size_t sent = 0; going && sent < bytes; sent += parts->second.size()) going = send(parts->second);
    };
}

std::string RawServer::url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

void RawServer::acceptLoop() {
    while (!stopping_) {
        pollfd fd{listener_, POLLIN, 0};
        // A result of zero (timeout) or below (error) just rechecks `stopping_`.
        if (::poll(&fd, 1, 50) <= 0) continue;
        int sock = ::accept(listener_, nullptr, nullptr);
        if (sock < 0) continue;
        // Counted at accept, even when the client closes before sending a full head.
        ++connections_;
        std::lock_guard lock(mutex_);
        sockets_.push_back(sock);
        threads_.emplace_back([this, sock] {
            std::string head;
            char buffer[4096];
            // Only the head is read; any request body is left unread. If the client ends or errors
            // first, the script never runs.
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
                if (n <= 0) return;
                head.append(buffer, static_cast<std::size_t>(n));
            }
            script_([this, sock](const std::string& bytes) {
                // `MSG_NOSIGNAL` turns a write to a closed peer into an error instead of SIGPIPE,
                // and a partial write counts as failure.
                if (stopping_) return false;
                return ::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
            });
            ::shutdown(sock, SHUT_WR);
        });
    }
}

}  // namespace testing_support
