#include "tests/support/LoopbackServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <stdexcept>

#include "platform/net/FormEncoder.h"

namespace testing_support {

namespace {

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// The server library does not hand its handlers the socket, so find it by its two ports and shut
// it down: the client then reads end-of-file where the answer should be.
void shutDownConnection(int localPort, int remotePort) {
    long maxFd = sysconf(_SC_OPEN_MAX);
    if (maxFd < 0 || maxFd > 65536) maxFd = 65536;
    for (int fd = 0; fd < maxFd; ++fd) {
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

}  // namespace

std::string LoopbackServer::Received::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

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
        Received r;
        r.method = request.method;
        r.path = request.path;
        r.target = request.target;
        for (const auto& [key, value] : request.headers) r.headers.emplace(key, value);
        r.body = std::move(body);
        r.parts = std::move(parts);
        r.remotePort = request.remote_port;
        if (platform::mediaTypeOf(r.header("Content-Type")) == platform::FormEncoder::kContentType)
            r.fields = platform::FormEncoder::decode(r.body);
        {
            std::lock_guard lock(mutex_);
            received_.push_back(r);
        }
        Reply reply = dispatch(r);
        if (reply.dropConnection) {
            shutDownConnection(request.local_port, request.remote_port);
            return;
        }
        response.status = reply.status;
        for (const auto& [key, value] : reply.headers) response.set_header(key, value);
        response.set_content(reply.body, reply.contentType.c_str());
    };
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
    const char* any = "(.*)";
    server_->Get(any, withoutBody);
    server_->Delete(any, withoutBody);
    server_->Post(any, withBody);
    server_->Put(any, withBody);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is a no-op until the listen loop runs, so wait for it before anyone may call it.
    while (!server_->is_running()) std::this_thread::yield();
}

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

void LoopbackServer::reply(const std::string& path, Reply reply) {
    on(path, [reply](const Received&) { return reply; });
}

void LoopbackServer::onAnyPath(Handler handler) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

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

void LoopbackServer::Gate::open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

void LoopbackServer::Gate::wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
}

std::vector<LoopbackServer::Received> LoopbackServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

std::size_t LoopbackServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    std::set<int> ports;
    for (const auto& r : received_) ports.insert(r.remotePort);
    return ports.size();
}

}  // namespace testing_support
