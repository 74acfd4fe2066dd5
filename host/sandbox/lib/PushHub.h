#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"

namespace sandbox {

struct PushMessage {
    std::string type;      // "publish", "choose", "single", "ordercancel", ...
    std::string title;
    std::string content;
    std::string orderId;   // may be empty
    // One line of the stream: the payload's JSON and a line feed.
    std::string line() const;
};

// The push service's side of the stream: client ids, a queue per client, and the streams that
// drain them. A message for a client without an open stream waits in its queue (the oldest are
// dropped past a bound) and goes out when the client connects. Clients that never open a stream,
// or stop streaming for long, are forgotten (a forgotten client's stream is refused, and the app
// registers again), so registrations cannot hold memory without end.
class PushHub {
public:
    static constexpr std::size_t kQueueBound = 256;
    // Streams held at once; opening one more ends the oldest, so clients that vanished without
    // closing cannot hold every server thread.
    static constexpr std::size_t kStreamBound = 8;
    // A client opens its stream right after registering: one that has not within this many
    // seconds is forgotten, and of those waiting for their first stream only the newest are kept.
    static constexpr double kFirstStreamWithin = 60;
    static constexpr std::size_t kWaitingBound = 256;
    // A client whose stream has been closed this long is forgotten.
    static constexpr double kIdleLifetime = 3600;

    PushHub(std::uint64_t seed, std::shared_ptr<platform::Clock> clock);

    std::string registerClient();
    bool knows(const std::string& clientId) const;
    std::vector<std::string> clients() const;

    // Queues `message` for the given clients (unknown ids are skipped); returns how many took it.
    std::size_t send(const PushMessage& message, const std::vector<std::string>& clientIds);
    std::size_t broadcast(const PushMessage& message);

    // A push service gone wrong, for measuring the app against it: `count` lines, the i-th made
    // by `line(i)` (its line feed included), follow what waits for each client, as fast as its
    // stream takes them. They are made as they go out, never queued, so a flood of any length
    // holds no memory here; a newer flood replaces an unfinished one. Returns how many took it.
    using FloodLine = std::function<std::string(std::uint64_t index)>;
    std::size_t flood(std::uint64_t count, FloodLine line, const std::vector<std::string>& clientIds);

    // A new stream for `clientId`; an older stream of the same client ends. 0 when the client
    // is unknown or the hub is closed.
    std::uint64_t openStream(const std::string& clientId);
    enum class Next { Line, Idle, Closed };
    // Waits at most `wait` for the stream's next line.
    Next next(const std::string& clientId, std::uint64_t stream, std::string& line,
              std::chrono::milliseconds wait);
    // A line that could not be written goes back to the front of its queue.
    void putBack(const std::string& clientId, std::string line);
    void closeStream(const std::string& clientId, std::uint64_t stream);
    std::size_t openStreams() const;

    // Ends every stream now and refuses new ones (the server is stopping).
    void close();

private:
    struct Client {
        std::deque<std::string> queue;
        std::uint64_t stream = 0;      // the live stream, 0 when none
        bool streamed = false;         // has opened a stream since it registered
        double since = 0;              // registered, or last stream closed (clock seconds)
        std::shared_ptr<const FloodLine> flood;  // after the queue, while floodNext < floodEnd
        std::uint64_t floodNext = 0, floodEnd = 0;
    };
    static bool hasLine(const Client& client) { return !client.queue.empty() || client.floodNext < client.floodEnd; }
    bool liveLocked(const std::string& clientId, std::uint64_t stream) const;
    void forgetIdleLocked(double now);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Client> clients_;
    std::deque<std::pair<std::string, std::uint64_t>> streams_;  // open streams, oldest first
    std::uint64_t nextStream_ = 1;
    std::deque<std::string> waiting_;  // registered, no stream yet; oldest first
    std::mt19937_64 random_;
    std::shared_ptr<platform::Clock> clock_;
    bool closed_ = false;
};

}  // namespace sandbox
