#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/sandbox/lib/ApiRouter.h"
#include "host/sandbox/lib/PushHub.h"
#include "host/sandbox/lib/SandboxStateFile.h"
#include "host/sandbox/lib/SandboxWorld.h"
#include "platform/foundation/Clock.h"

namespace httplib {
class Server;
}

namespace sandbox {

class GuardedServer;

struct SandboxOptions {
    int port = 0;                                // 0: any free port
    std::filesystem::path dataDirectory;         // empty: resources/sandbox of the source tree
    std::uint64_t seed = 1;                      // new orders (never push client ids)
    // Session tokens and SMS codes follow the seed as well, so that runs repeat (tests, and a
    // sandbox given --seed); otherwise they come from the system's random source, since a code
    // or token that can be foretold lets anyone in.
    bool seededSecrets = false;
    // Time of the platform. A virtual clock moves only when the owner moves it and calls tick();
    // any other clock is followed by a thread of the server's own. None: the system clock.
    std::shared_ptr<platform::Clock> clock;
    Logger logger;                               // none: lines go to standard error
    // Lines a person must see even where the log is not shown: the state file cannot be written
    // (and later can again). None: they go to the logger.
    Logger warnings;
    std::size_t threads = 256;                   // at most; each open connection holds one
    // Seconds a request may take to arrive whole: a client that trickles it is dropped rather
    // than holding one of the threads. Heads hold at most 100 lines, bodies at most 8 MB.
    double requestDeadline = 5;
    bool logRequests = false;
    // Where the platform's state (couriers, sessions, orders, codes) is kept between runs:
    // read back at start, written a moment after each change and when the server stops. Empty:
    // every start is a fresh one from the demo data. A file that cannot be read is moved aside
    // and the server starts from the demo data, saying so in stateNote().
    std::filesystem::path stateFile;
    bool fresh = false;                          // start from the demo data whatever the file keeps
    // Whether merchants publish new orders of their own accord, one every interval of the demo
    // data. Without them a new order comes only from spawnOrder(), so that a scripted run goes
    // the same way however long it takes.
    bool newOrders = true;
};

// A local stand-in of the platform's HTTP API on 127.0.0.1: the endpoints under "/main/" and
// "/order/" (point the app's two base addresses there), pictures under "/pictures/", and the push
// stream under "/push/". Runs on threads of its own; every method may be called from any thread.
class SandboxServer {
public:
    explicit SandboxServer(SandboxOptions options = {});
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    // Reads the data and starts listening. False, with error(), when the data cannot be read or
    // the port cannot be taken. A server starts once.
    bool start();
    // Ends the push streams and the open connections and joins the threads.
    void stop();
    bool running() const;
    const std::string& error() const { return error_; }

    int port() const { return port_; }
    std::string baseUrl() const;     // "http://127.0.0.1:PORT"
    std::string mainBase() const;    // baseUrl() + "/main/"
    std::string orderBase() const;   // baseUrl() + "/order/"
    std::vector<std::string> endpointPaths() const;

    // Runs what fell due on the clock: allocations ("choose"), add-on orders ("single"), new
    // orders ("publish"). Requests run it too, before they are answered.
    void tick();

    // What became of the kept state at start, for people: read back, or unreadable and set
    // aside, or replaced by a fresh start; empty when there was none to read.
    const std::string& stateNote() const { return stateNote_; }
    // Writes the kept state now; false when the file could not be written. Without a state file
    // there is nothing to write.
    bool saveState();

    // State for tests and hosts.
    std::optional<std::string> lastSmsCode(const std::string& account) const;
    // The last code sent to anyone.
    std::optional<std::string> lastSmsCode() const;
    // A new open order, announced as "publish"; 0 before start().
    std::int64_t spawnOrder();
    // To one push client, or to all when `clientId` is empty; how many took it.
    std::size_t push(const PushMessage& message, const std::string& clientId = "");
    // A flood of `count` lines made by `line` (PushHub::flood), to one client or to all.
    std::size_t pushFlood(std::uint64_t count, PushHub::FloodLine line, const std::string& clientId = "");
    std::size_t openPushStreams() const;
    // Runs `f` with the platform's state, under its lock; only after a successful start().
    template <class F>
    auto withWorld(F&& f) {
        std::lock_guard<WorldLock> lock(world_->mutex());
        return f(*world_);
    }

private:
    void route();
    void log(const std::string& line) const;
    void warn(const std::string& line) const;
    void tickerMain();
    void markListening();
    // Reads the kept state into the world (made afresh from `data` when it cannot be read); the
    // port the server listened on last time, when the state names one.
    std::optional<int> restoreState(const SandboxData& data);
    std::unique_ptr<SandboxWorld> makeWorld(SandboxData data);

    SandboxOptions options_;
    std::string error_;
    int port_ = -1;
    std::unique_ptr<GuardedServer> http_;
    std::shared_ptr<PushHub> push_;
    std::unique_ptr<SandboxWorld> world_;
    ApiRouter router_;
    std::thread listener_;
    std::atomic<bool> listening_{false};
    std::thread ticker_;
    std::mutex tickerMutex_;
    std::condition_variable tickerWake_;
    bool started_ = false;
    bool stopping_ = false;
    std::unique_ptr<SandboxStateFile> state_;
    std::string stateNote_;
    std::atomic<bool> stateChanged_{false};
    std::atomic<bool> stateWriteFailed_{false};
};

}  // namespace sandbox
