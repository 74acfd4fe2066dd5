#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A TCP server on 127.0.0.1 that answers each connection with a script of raw writes, for the
// replies no HTTP library would send: bodies without end, answers a byte at a time.
class RawServer {
public:
    // Runs on a thread per connection, after the request's head was read; `send` returns false
    // once the client has gone or the server is stopping.
    using Script = std::function<void(const std::function<bool(const std::string&)>& send)>;

    explicit RawServer(Script script);
    ~RawServer();

    // Answers each request 200 with a body of `bytes` filler bytes, its length announced or not
    // (the connection's end then ends it), written 64 KB at a time until the client goes. What it
    // writes is made once, here: a handler's own memory does not count as the client's.
    static Script fillerAnswer(std::size_t bytes, bool announced);

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const;
    std::size_t connections() const { return connections_.load(); }

private:
    void acceptLoop();
    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> connections_{0};
    std::mutex mutex_;
    std::vector<int> sockets_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace testing_support
