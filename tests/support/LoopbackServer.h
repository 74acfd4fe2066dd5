#pragma once
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testing_support {

// A real HTTP server on 127.0.0.1 (a free port), cheap enough to make per test: every request is
// recorded, replies are scripted per path, and a reply can drop the connection instead of answering.
// Handlers run on the server's threads and may still be running when the test body returns: what
// they use must be captured by value or outlive the server (the server's end waits for them), never
// a local of the test body. TCP_NODELAY and a high keep-alive count keep it from adding delays.
class LoopbackServer {
public:
    // Where a handler waits until the test lets it answer. The server opens every gate it made
    // before it stops, so a test that ends early never leaves a handler waiting.
    class Gate {
    public:
        void open();
        void wait();

    private:
        std::mutex mutex_;
        std::condition_variable opened_;
        bool open_ = false;
    };

    struct Part {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string data;
    };

    struct Received {
        std::string method;
        std::string path;    // without the query
        std::string target;  // as the request line carried it
        std::multimap<std::string, std::string> headers;
        std::string body;    // empty for multipart bodies: see parts
        std::vector<Part> parts;
        std::vector<std::pair<std::string, std::string>> fields;  // a form body read back, in body order
        int remotePort = 0;  // tells connections apart

        std::string header(const std::string& name) const;
        std::string field(const std::string& name) const;
    };

    struct Reply {
        int status = 200;
        std::string contentType = "text/html; charset=utf-8";
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        // Read the request, then close the connection without a byte of answer.
        bool dropConnection = false;

        static Reply drop() {
            Reply r;
            r.dropConnection = true;
            return r;
        }
    };

    using Handler = std::function<Reply(const Received&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path = "/") const;

    // Replies for an exact path (any method); unknown paths get 404.
    void on(const std::string& path, Handler handler);
    void reply(const std::string& path, Reply reply);
    void onAnyPath(Handler handler);
    // A closed gate, shared by the server and the handlers that capture it.
    std::shared_ptr<Gate> gate();

    std::vector<Received> received() const;
    std::size_t requestCount() const;
    // Distinct client connections that carried requests.
    std::size_t connectionCount() const;

private:
    Reply dispatch(const Received& received);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    Handler fallback_;
    std::vector<Received> received_;
    std::vector<std::shared_ptr<Gate>> gates_;
};

}  // namespace testing_support
