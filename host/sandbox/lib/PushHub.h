#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
// dropped past a bound of bytes, and the log says so) and goes out when the client connects; a
// message for many clients is held once, whatever the number of queues it waits in. Clients that
// never open a stream, or stop streaming for long, are forgotten (a forgotten client's stream is
// refused, and the app registers again), and so are those idle longest once there are too many,
// so registrations cannot hold memory without end. Client ids come from the system's random
// source: whoever knows one receives that client's pushes.
class PushHub {
public:
    // A line of the stream, shared by the queues that hold it.
    using Line = std::shared_ptr<const std::string>;
    using Logger = std::function<void(const std::string&)>;

    // What one client's queue may hold, at least its newest line: 64 KB is some two hundred of the
    // platform's pushes, and all the queues together hold at most 64 MB of distinct lines.
    static constexpr std::size_t kQueueBytes = 64 * 1024;
    // Clients known at once; a registration past it forgets the one without a stream that has
    // been idle longest.
    static constexpr std::size_t kClientBound = 1024;
    // Streams held at once; opening one more ends the oldest, so clients that vanished without
    // closing cannot hold every server thread.
    static constexpr std::size_t kStreamBound = 8;
    // A client opens its stream right after registering: one that has not within this many
    // seconds is forgotten, and of those waiting for their first stream only the newest are kept.
    static constexpr double kFirstStreamWithin = 60;
    static constexpr std::size_t kWaitingBound = 256;
    // A client whose stream has been closed this long is forgotten.
    static constexpr double kIdleLifetime = 3600;

    // `log` hears of pushes and clients dropped at a bound.
    explicit PushHub(std::shared_ptr<platform::Clock> clock, Logger log = {});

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
    Next next(const std::string& clientId, std::uint64_t stream, Line& line, std::chrono::milliseconds wait);
    // A line that could not be written goes back to the front of its queue, when there is room.
    void putBack(const std::string& clientId, Line line);
    void closeStream(const std::string& clientId, std::uint64_t stream);
    std::size_t openStreams() const;
    // Bytes of the lines waiting in the queues, each line counted once however many hold it.
    std::size_t bytesHeld() const;

    // Ends every stream now and refuses new ones (the server is stopping).
    void close();

private:
    struct Client {
        std::deque<Line> queue;
        std::size_t queueBytes = 0;
        std::uint64_t stream = 0;      // the live stream, 0 when none
        bool streamed = false;         // has opened a stream since it registered
        double since = 0;              // registered, or last stream closed (clock seconds)
        std::shared_ptr<const FloodLine> flood;  // after the queue, while floodNext < floodEnd
        std::uint64_t floodNext = 0, floodEnd = 0;
    };
    static bool hasLine(const Client& client) { return !client.queue.empty() || client.floodNext < client.floodEnd; }
    bool liveLocked(const std::string& clientId, std::uint64_t stream) const;
    void forgetIdleLocked(double now);
    // Forgets the client without a stream that has been idle longest; its id, or "" when every
    // client streams.
    std::string forgetLongestIdleLocked();
    // Queues `message` for the given clients, or for all when there is no list.
    std::size_t deliver(const PushMessage& message, const std::vector<std::string>* clientIds);
    // Queues `line` for `client`; how many older lines it pushed out.
    static std::size_t queueLocked(Client& client, Line line);
    void log(const std::string& line) const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Client> clients_;
    std::deque<std::pair<std::string, std::uint64_t>> streams_;  // open streams, oldest first
    std::uint64_t nextStream_ = 1;
    std::deque<std::string> waiting_;  // registered, no stream yet; oldest first
    std::shared_ptr<platform::Clock> clock_;
    Logger log_;
    bool closed_ = false;
};

}  // namespace sandbox
