#include "host/sandbox/lib/SandboxServer.h"

#include "host/sandbox/lib/ConnectionCloser.h"
#include "host/sandbox/lib/GrowingThreadPool.h"
#include "host/sandbox/lib/GuardedServer.h"
#include "host/sandbox/lib/PasswordCheck.h"
#include "host/sandbox/lib/WebPages.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <shared_mutex>
#include <sstream>

namespace sandbox {
namespace {

constexpr const char* kReplyType = "text/html; charset=utf-8";
constexpr const char* kStreamType = "application/x-ndjson";

// The app's page in the store, at the address the app's settings give for updates and ratings.
constexpr const char* kStorePage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Tarvolo服务者</title></head>"
    "<body><h1>Tarvolo服务者</h1><p>同城即时配送 服务者端</p><p>版本 2.3.1</p></body></html>";

// Compact output (indent -1); invalid UTF-8 in a string is replaced rather than thrown, so a bad
// byte in the data cannot turn a reply into a 500.
std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

void notFound(httplib::Response& res) {
    res.status = 404;
    res.set_content("Not Found", "text/plain");
}

// The address the client used to reach this server, for the absolute picture addresses of the
// replies; falls back to the loopback address when the Host header is not a plain host:port.
std::string pictureBase(const httplib::Request& req, const std::string& fallback) {
    const std::string host = req.get_header_value("Host");
    const bool plain = !host.empty() && host.size() < 256 && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    return plain ? "http://" + host : fallback;
}

// A picture file by its bare name: no folder part, nothing hidden, always inside `folder`.
bool readPicture(const std::filesystem::path& folder, const std::string& name, std::string& bytes,
                 std::string& type) {
    // The stem must be letters, digits, '_' or '-' and the extension png or jpg: "a.png" passes,
    // while ".png" (dot at 0), "x.y.png" (a dot in the stem) and "../a.png" fail, so the path
    // never leaves `folder`.
    const auto dot = name.rfind('.');
    if (dot == 0 || dot == std::string::npos) return false;
    const std::string extension = name.substr(dot + 1);
    const bool safe = std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    if (!safe || (extension != "png" && extension != "jpg")) return false;
    const std::filesystem::path file = folder / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // A read that stops for any reason other than end of file is a failure; an empty file passes
    // with empty bytes.
    if (!in && !in.eof()) return false;
    bytes = buffer.str();
    type = extension == "png" ? "image/png" : "image/jpeg";
    return true;
}

}  // namespace

SandboxServer::SandboxServer(SandboxOptions options) : options_(std::move(options)) {
    if (!options_.clock) options_.clock = std::make_shared<platform::SystemClock>();
    GuardedServer::Limits limits;
    // Seconds to milliseconds: the default 5 gives 5000 ms.
    limits.requestDeadline = std::chrono::milliseconds(static_cast<long long>(options_.requestDeadline * 1000));
    // Past half the threads held, the silent connections give theirs up to those that speak.
    limits.crowdedAbove = std::max<std::size_t>(4, options_.threads) / 2;
    http_ = std::make_unique<GuardedServer>(limits);
    // The hub's lines go through this server's log(), so they follow options_.logger.
    push_ = std::make_shared<PushHub>(options_.clock, [this](const std::string& line) { log(line); });
    if (options_.dataDirectory.empty()) options_.dataDirectory = SandboxData::defaultDirectory();
    // The routes are added here rather than in start(), so endpointPaths() answers before the
    // server starts.
    addAccountEndpoints(router_);
    addOrderEndpoints(router_);
    addInfoEndpoints(router_);
    addEquipmentEndpoints(router_);
    addSignEndpoints(router_);
}

SandboxServer::~SandboxServer() { stop(); }

void SandboxServer::warn(const std::string& line) const {
    if (options_.warnings) options_.warnings(line);
    else log(line);
}

void SandboxServer::log(const std::string& line) const {
    if (options_.logger) {
        options_.logger(line);
        return;
    }
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
    // Without a logger a line goes to standard error as "[sandbox HH:MM:SS] line", in local time.
    std::cerr << "[sandbox " << stamp << "] " << line << std::endl;
}

bool SandboxServer::start() {
    if (started_) {
        error_ = "the server was started before";
        return false;
    }
    SandboxData data;
    try {
        data = SandboxData::load(options_.dataDirectory);
        // An interval of 0 keeps SandboxWorld::tick from ever spawning orders by itself.
        if (!options_.newOrders) data.generator.interval = 0;
    } catch (const SandboxDataError& e) {
        error_ = std::string("sandbox data: ") + e.what();
        return false;
    }
    // The world must exist before restoreState(), which reads the kept parts into it.
    world_ = makeWorld(data);
    const std::optional<int> keptPort = restoreState(data);
    // The library's default also sets SO_REUSEPORT, which would let a second server share a taken
    // port without a word; only the quick rebind of SO_REUSEADDR is wanted.
    http_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http_->set_tcp_nodelay(true);
    // Many requests share one connection, and an idle one is dropped after 1 second, which also
    // keeps a stop from waiting long.
    http_->set_keep_alive_max_count(100000);
    http_->set_keep_alive_timeout(1);
    const std::size_t threads = std::max<std::size_t>(4, options_.threads);
    // The listener makes its task queue once it is running, and from then on stop() can end it.
    http_->new_task_queue = [this, threads] {
        // Runs on the listener thread once listening begins, releasing the wait in start().
        markListening();
        return new GrowingThreadPool(threads);
    };
    route();
    // With no port asked for, the kept port is tried first and any free port otherwise.
    if (options_.port == 0) {
        // The port of the last run, when it is free, keeps the picture addresses that the app
        // stored then pointing here.
        if (keptPort && http_->bind_to_port("127.0.0.1", *keptPort)) port_ = *keptPort;
        else port_ = http_->bind_to_any_port("127.0.0.1");
    } else {
        port_ = http_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1;
    }
    // A failed bind leaves 0 or less here; the message names options_.port, which reads 0 when any
    // port was asked for.
    if (port_ <= 0) {
        error_ = "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
        port_ = -1;
        return false;
    }
    http_->widenBacklog(256);
    started_ = true;
    listener_ = std::thread([this] {
        http_->listen_after_bind();
        // Also marks listening when listen_after_bind returns without ever making its task queue,
        // so the wait below cannot hang.
        markListening();
    });
    // stop() can only end a listener that has begun to listen.
    listening_.wait(false);
    // A virtual clock gets no ticker: its owner calls tick() after moving it.
    if (!options_.clock->isVirtual()) ticker_ = std::thread([this] { tickerMain(); });
    log("listening on " + baseUrl() + " (main " + mainBase() + ", order " + orderBase() + ")");
    return true;
}

void SandboxServer::markListening() {
    listening_.store(true);
    listening_.notify_all();
}

void SandboxServer::stop() {
    // Safe to call twice, and from the destructor: stopping_ is set once under tickerMutex_, which
    // is also the mutex the ticker checks it under.
    if (!started_) return;
    {
        std::lock_guard<std::mutex> lock(tickerMutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    // Wakes the ticker at once instead of after its 100 ms wait.
    tickerWake_.notify_all();
    push_->close();
    http_->stop();
    // A client's idle keep-alive connection would hold the stop for up to its timeout.
    ConnectionCloser::shutdownAccepted(port_);
    if (listener_.joinable()) listener_.join();
    if (ticker_.joinable()) ticker_.join();
    // Last, after both threads are joined, so no tick can change the world after this final write.
    saveState();
}

std::unique_ptr<SandboxWorld> SandboxServer::makeWorld(SandboxData data) {
    return std::make_unique<SandboxWorld>(
        std::move(data), options_.clock, options_.seed, push_, [this](const std::string& line) { log(line); },
        options_.seededSecrets);
}

std::optional<int> SandboxServer::restoreState(const SandboxData& data) {
    if (options_.stateFile.empty()) return std::nullopt;
    state_ = std::make_unique<SandboxStateFile>(options_.stateFile);
    // Set so the ticker's first pass writes the file; a successful read below clears it, since the
    // file already matches.
    stateChanged_ = true;  // the file is written at least once, if only to hold the demo data
    const std::string where = options_.stateFile.string();
    if (options_.fresh) {
        stateNote_ = "started from the demo data; what " + where + " kept is replaced";
        return std::nullopt;
    }
    try {
        auto kept = state_->read();
        if (!kept) return std::nullopt;
        world_->restoreState(kept->parts);
        stateNote_ = "the couriers, sessions and orders of earlier runs are read from " + where;
        stateChanged_ = false;
        return kept->port;
    } catch (const SandboxStateError& e) {
        // A fresh world from the same data, so nothing of a partial restore remains.
        world_ = makeWorld(data);
        const auto aside = state_->setAside();
        stateNote_ = "the state kept in " + where + " cannot be read (" + e.what() + "): started from the demo data" +
                     (aside.empty() ? "" : "; the unreadable file is now " + aside.string());
        return std::nullopt;
    }
}

bool SandboxServer::saveState() {
    // Nothing to write without a state file or before start(); that counts as success.
    if (!state_ || !world_) return true;
    // Cleared before the world is read: a change while the file is written marks it again.
    stateChanged_ = false;
    Json parts;
    {
        // Alone, not shared: saving hashes the demo passwords not hashed yet.
        std::lock_guard<WorldLock> lock(world_->mutex());
        parts = world_->saveState();
    }
    std::string failure;
    const bool written = state_->write(parts, port_, failure);
    // Said when a failure begins and when it ends, rather than at every change in between.
    const bool failed = !written;
    // exchange returns the previous outcome; only a change is reported. The first failure warns,
    // later failures stay quiet, and the first success after them warns once more.
    if (stateWriteFailed_.exchange(failed) == failed) return written;
    const std::string file = state_->path().string();
    warn(written ? "the state file " + file + " is written again"
                 : "cannot write the state file " + file + " (" + failure +
                       "): the couriers, sessions and orders since its last write will be lost at the next start");
    return written;
}

bool SandboxServer::running() const { return started_ && http_->is_running(); }

std::string SandboxServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
std::string SandboxServer::mainBase() const { return baseUrl() + "/main/"; }
std::string SandboxServer::orderBase() const { return baseUrl() + "/order/"; }
std::vector<std::string> SandboxServer::endpointPaths() const { return router_.paths(); }

void SandboxServer::tick() {
    if (!world_) return;
    std::lock_guard<WorldLock> lock(world_->mutex());
    // The state is marked changed only when the tick did something, so an idle world is not
    // rewritten.
    if (world_->tick()) stateChanged_ = true;
}

void SandboxServer::tickerMain() {
    std::unique_lock<std::mutex> lock(tickerMutex_);
    while (!stopping_) {
        // Returns after 100 ms, or earlier when stop() notifies.
        tickerWake_.wait_for(lock, std::chrono::milliseconds(100));
        if (stopping_) break;
        // The mutex is released during the tick and the save, so stop() can set stopping_ without
        // waiting for them.
        lock.unlock();
        tick();
        // Changes reach the file within a tick, so a run that ends without stop() loses little.
        if (stateChanged_) saveState();
        lock.lock();
    }
}

std::optional<std::string> SandboxServer::lastSmsCode(const std::string& account) const {
    if (!world_) return std::nullopt;
    std::lock_guard<WorldLock> lock(world_->mutex());
    return world_->couriers().lastCode(account);
}

std::optional<std::string> SandboxServer::lastSmsCode() const {
    if (!world_) return std::nullopt;
    std::lock_guard<WorldLock> lock(world_->mutex());
    return world_->couriers().lastCode();
}

std::int64_t SandboxServer::spawnOrder() {
    // Before start() there is no world and the answer is 0, which is not an order id.
    if (!world_) return 0;
    std::lock_guard<WorldLock> lock(world_->mutex());
    stateChanged_ = true;
    return world_->spawnOrder().id;
}

std::size_t SandboxServer::push(const PushMessage& message, const std::string& clientId) {
    // An empty id means every registered client; the count is how many took the message.
    return clientId.empty() ? push_->broadcast(message) : push_->send(message, {clientId});
}

std::size_t SandboxServer::pushFlood(std::uint64_t count, PushHub::FloodLine line, const std::string& clientId) {
    // Without an id the flood goes to every client registered at this moment.
    const std::size_t taken =
        push_->flood(count, std::move(line), clientId.empty() ? push_->clients() : std::vector{clientId});
    log("push flood of " + std::to_string(count) + " lines to " + std::to_string(taken) + " clients");
    return taken;
}

std::size_t SandboxServer::openPushStreams() const { return push_->openStreams(); }

void SandboxServer::route() {
    http_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        // Endpoints that only read share the world lock and run side by side; all others take it
        // alone.
        if (const ApiRouter::Endpoint* endpoint = router_.find(req.path)) {
            FormFields form(req.params);
            Json reply;
            ApiRequest request{form, *world_, pictureBase(req, baseUrl())};
            // What falls due on the clock alone is the ticker's (or, on a virtual clock, the
            // owner's tick()), not each request's. Readers share the world.
            if (endpoint->reader) {
                std::shared_lock<WorldLock> lock(world_->mutex());
                reply = ApiRouter::answer(*endpoint, request);
            } else {
                // The password work is prepared under a shared lock and run with no lock at all,
                // so other requests keep going meanwhile; the writer's lock is taken only
                // afterwards.
                PasswordCheck password;
                if (endpoint->checksPassword) {
                    {
                        std::shared_lock<WorldLock> lock(world_->mutex());
                        password = PasswordCheck::prepare(*world_, form);
                    }
                    password.run();
                    request.password = &password;
                }
                std::lock_guard<WorldLock> lock(world_->mutex());
                reply = ApiRouter::answer(*endpoint, request);
                // Any writing endpoint marks the state changed, whether or not it changed
                // anything.
                stateChanged_ = true;
            }
            res.set_content(dump(reply), kReplyType);
            // Only the reply's "code" field is logged, not the whole body.
            if (options_.logRequests) log("POST " + req.path + " -> " + dump(reply.value("code", Json())));
        } else if (req.path == "/push/register") {
            const std::string id = push_->registerClient();
            log("push client " + id + " registered");
            res.set_content(dump({{"code", 10000}, {"clientid", id}}), "application/json");
        } else if (req.path == "/push/send") {
            FormFields form(req.params);
            const auto type = form.optional("type");
            // Without a type there is nothing to send: 400 with code 10002.
            if (!type || type->empty()) {
                res.status = 400;
                res.set_content(dump({{"code", 10002}, {"msg", "缺少参数type"}}), "application/json");
                return;
            }
            PushMessage message{*type, form.optional("title").value_or(""), form.optional("content").value_or(""),
                                form.optional("order_id").value_or("")};
            // An empty or missing clientid broadcasts.
            const std::size_t taken = push(message, form.optional("clientid").value_or(""));
            res.set_content(dump({{"code", 10000}, {"delivered", taken}}), "application/json");
        } else {
            notFound(res);
        }
    });
    http_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        static const std::string pictures = "/pictures/";
        if (req.path == "/push/stream") {
            const std::string id = req.get_param_value("clientid");
            // 0 means the client id is unknown.
            const std::uint64_t stream = push_->openStream(id);
            if (stream == 0) {
                res.status = 404;
                res.set_content(dump({{"code", 10008}, {"msg", "unknown push client"}}), "application/json");
                return;
            }
            // The lambdas hold their own copy of the hub pointer, so they do not reach through
            // `this` while the stream is open.
            auto hub = push_;
            // httplib calls the provider again after each true. Idle writes nothing and waits at
            // most 200 ms for a line. Closed ends the stream. A line that cannot be written is put
            // back for the next stream, and false then drops this connection.
            res.set_chunked_content_provider(
                kStreamType,
                [hub, id, stream](std::size_t, httplib::DataSink& sink) {
                    PushHub::Line line;
                    switch (hub->next(id, stream, line, std::chrono::milliseconds(200))) {
                        case PushHub::Next::Idle: return true;
                        case PushHub::Next::Closed: sink.done(); return true;
                        case PushHub::Next::Line: break;
                    }
                    if (sink.write(line->data(), line->size())) return true;
                    hub->putBack(id, std::move(line));
                    return false;
                },
                [hub, id, stream](bool) { hub->closeStream(id, stream); });
        } else if (auto page = webPage(options_.dataDirectory, req.path)) {
            res.set_content(*page, kReplyType);
        } else if (req.path == "/store/courier" || req.path == "/store/courier/review") {
            res.set_content(kStorePage, kReplyType);
        } else if (req.path.rfind(pictures, 0) == 0) {
            std::string bytes, type;
            // The name after "/pictures/" is looked up in the folder of the loaded data.
            if (!readPicture(world_->data().pictures, req.path.substr(pictures.size()), bytes, type)) return notFound(res);
            res.set_content(bytes, type);
        } else if (router_.find(req.path)) {
            res.status = 405;
            res.set_content("Method Not Allowed", "text/plain");
        } else {
            notFound(res);
        }
    });
    // Anything a handler throws becomes a 500 with a JSON body and a log line; a non-standard
    // exception is logged as "unknown error".
    http_->set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        log("error answering " + req.path + ": " + what);
        res.status = 500;
        res.set_content(dump({{"code", 500}, {"msg", "服务器内部错误"}}), kReplyType);
    });
}

}  // namespace sandbox
