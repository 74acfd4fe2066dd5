/*
 * Runs an httplib server on a loopback port in its own thread. Each request is turned into a
 * Received, stored under mutex_, then passed to dispatch(), which picks the handler for its exact
 * path or the fallback. A reply may ask to drop the connection, which is done by finding the
 * socket through /proc and shutting it down. Gates let handlers block until the test opens them;
 * the destructor opens them all before stopping the server.
 */
#include "tests/support/LoopbackServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/net/FormEncoder.h"

namespace testing_support {

namespace {

// The kernel's number for the TCP connection between the two ports (its socket's inode).
std::optional<unsigned long> connectionInode(int localPort, int remotePort) {
    // Addresses in /proc/net/tcp are hex "ADDR:PORT", so "0100007F:1F90" gives 8080.
    auto portOf = [](const std::string& address) {
        auto colon = address.rfind(':');
        return colon == std::string::npos ? -1 : std::stoi(address.substr(colon + 1), nullptr, 16);
    };
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream row(line);
            std::string slot, local, remote, skip;
            unsigned long inode = 0;
            row >> slot >> local >> remote;
            // Skips st, tx_queue:rx_queue, tr:tm->when, retrnsmt, uid and timeout to reach the
            // inode.
            for (int column = 0; column < 6; ++column) row >> skip;  // state to timeout
            row >> inode;
            // The server's own row has the server port as local, while the client's row has the
            // two swapped, so this finds the server's socket. Rows whose inode reads 0 are passed
            // over.
            if (row && inode != 0 && portOf(local) == localPort && portOf(remote) == remotePort) return inode;
        }
    }
    return std::nullopt;
}

// The server library does not hand its handlers the socket, so find it by its two ports and shut
// it down: the client then reads end-of-file where the answer should be. The socket is looked up
// through /proc, which touches none of the other threads' descriptors.
void shutDownConnection(int localPort, int remotePort) {
    auto inode = connectionInode(localPort, remotePort);
    if (!inode) return;
    // A socket descriptor's link in /proc/self/fd reads "socket:[inode]", so this text is compared
    // with each link.
    const std::string target = "socket:[" + std::to_string(*inode) + "]";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError).string() != target) continue;
        ::shutdown(std::stoi(entry.path().filename().string()), SHUT_RDWR);
        return;
    }
}

}  // namespace

// Case-insensitive, first match wins; an absent header and an empty one both give "".
std::string LoopbackServer::Received::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

// Exact-case match, first in body order; empty when the body was not a form.
std::string LoopbackServer::Received::field(const std::string& name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return {};
}

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(30);
    // Bodies are read raw, except multipart ones, which the library insists on taking apart: those
    // are recorded as their parts.
    auto handle = [this](const httplib::Request& request, httplib::Response& response, std::string body,
                         std::vector<Part> parts) {
        // The request is recorded before dispatch, so it counts even when its handler waits on a
        // gate or drops the connection.
        Received r;
        r.method = request.method;
        r.path = request.path;
        r.target = request.target;
        for (const auto& [key, value] : request.headers) r.headers.emplace(key, value);
        r.body = std::move(body);
        r.parts = std::move(parts);
        r.remotePort = request.remote_port;
        // Only a form body is decoded into fields; any other type leaves fields empty.
        if (platform::mediaTypeOf(r.header("Content-Type")) == platform::FormEncoder::kContentType)
            r.fields = platform::FormEncoder::decode(r.body);
        {
            std::lock_guard lock(mutex_);
            received_.push_back(r);
        }
        Reply reply = dispatch(r);
        // Returning without filling the response, after the shutdown, leaves the client reading
        // end-of-file.
        if (reply.dropConnection) {
            shutDownConnection(request.local_port, request.remote_port);
            return;
        }
        response.status = reply.status;
        for (const auto& [key, value] : reply.headers) response.set_header(key, value);
        response.set_content(reply.body, reply.contentType.c_str());
    };
    // GET and DELETE take their body as the library already read it and have no parts.
    auto withoutBody = [handle](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, request.body, {});
    };
    auto withBody = [handle](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& reader) {
        std::string body;
        std::vector<Part> parts;
        if (request.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& header) {
                    // Each part's header callback runs before its data, so parts.back() in the
                    // data callback is the part being read.
                    parts.push_back({header.name, header.filename, header.content_type, {}});
                    return true;
                },
                [&](const char* data, size_t length) {
                    parts.back().data.append(data, length);
                    return true;
                });
        } else {
            reader([&](const char* data, size_t length) {
                body.append(data, length);
                return true;
            });
        }
        handle(request, response, std::move(body), std::move(parts));
    };
    // This pattern matches every path, so choosing by exact path is left to dispatch().
    const char* any = "(.*)";
    server_->Get(any, withoutBody);
    server_->Delete(any, withoutBody);
    server_->Post(any, withBody);
    server_->Put(any, withBody);
    // Port 0 or below means the bind failed, and the constructor throws.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is a no-op until the listen loop runs, so wait for it before anyone may call it.
    while (!server_->is_running()) std::this_thread::yield();
}

// Gates open before stop, so handlers blocked in Gate::wait return and the server thread can end
// for join.
LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        for (auto& gate : gates_) gate->open();
    }
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::on(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

// The Reply is captured by copy, so every request on `path` gets the same one.
void LoopbackServer::reply(const std::string& path, Reply reply) {
    on(path, [reply](const Received&) { return reply; });
}

void LoopbackServer::onAnyPath(Handler handler) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

// The handler is copied under the lock and called outside it, so a handler that waits on a gate or
// calls on() does not block other requests.
LoopbackServer::Reply LoopbackServer::dispatch(const Received& received) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = handlers_.find(received.path);
        if (it != handlers_.end()) handler = it->second;
        else handler = fallback_;
    }
    if (handler) return handler(received);
    Reply missing;
    missing.status = 404;
    missing.contentType = "text/plain";
    missing.body = "no handler for " + received.path;
    return missing;
}

std::shared_ptr<LoopbackServer::Gate> LoopbackServer::gate() {
    auto gate = std::make_shared<Gate>();
    std::lock_guard lock(mutex_);
    gates_.push_back(gate);
    return gate;
}

// Notifies after the lock is released; waiters recheck open_ under the lock.
void LoopbackServer::Gate::open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

// The predicate makes a wait after open() return at once and ignores spurious wakeups.
void LoopbackServer::Gate::wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
}

// Returns a copy, so the test can read it while handlers keep adding.
std::vector<LoopbackServer::Received> LoopbackServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

// Requests from remote ports 40001, 40001 and 40002 give 2.
std::size_t LoopbackServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    std::set<int> ports;
    for (const auto& r : received_) ports.insert(r.remotePort);
    return ports.size();
}

}  // namespace testing_support
