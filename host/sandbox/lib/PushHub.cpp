/*
 * Keeps push clients, their byte-bounded queues and their streams under one mutex, and wakes
 * waiting stream threads through a condition variable after deliveries, floods, new streams and
 * close. A stream thread calls openStream, then next in a loop, then putBack when a write fails
 * and closeStream at the end. Idle clients are trimmed only when one registers, and the logger is
 * called only after the mutex is released.
 */
#include "host/sandbox/lib/PushHub.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

namespace sandbox {

std::string PushMessage::line() const {
    nlohmann::json payload = {{"type", type}, {"title", title}, {"content", content}, {"order_id", orderId}};
    return payload.dump() + "\n";
}

PushHub::PushHub(std::shared_ptr<platform::Clock> clock, Logger log) : clock_(std::move(clock)), log_(std::move(log)) {}

void PushHub::log(const std::string& line) const {
    if (log_) log_(line);
}

// A client with no live stream is removed once `since` is kIdleLifetime seconds old if it ever
// streamed, or kFirstStreamWithin if it never did; a client holding a stream is never removed
// here.
void PushHub::forgetIdleLocked(double now) {
    std::erase_if(clients_, [&](const auto& entry) {
        const Client& c = entry.second;
        return c.stream == 0 && now - c.since >= (c.streamed ? kIdleLifetime : kFirstStreamWithin);
    });
    std::erase_if(waiting_, [&](const std::string& id) {
        auto it = clients_.find(id);
        return it == clients_.end() || it->second.streamed;
    });
    // The bound is tested with >= to leave room for the registration that follows: with 256
    // waiting, the oldest is forgotten and the new one brings the count back to 256.
    while (waiting_.size() >= kWaitingBound) {
        clients_.erase(waiting_.front());
        waiting_.pop_front();
    }
}

// A linear scan over every client; the smallest `since` among those without a stream wins, and its
// id also leaves the waiting list.
std::string PushHub::forgetLongestIdleLocked() {
    auto longest = clients_.end();
    for (auto it = clients_.begin(); it != clients_.end(); ++it)
        if (it->second.stream == 0 && (longest == clients_.end() || it->second.since < longest->second.since))
            longest = it;
    if (longest == clients_.end()) return "";
    std::string id = longest->first;
    clients_.erase(longest);
    std::erase(waiting_, id);
    return id;
}

std::string PushHub::registerClient() {
    // Drawn from the system whatever the sandbox's seed: an id that a run repeats would let
    // another process on the machine take the app's pushes.
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a push client id");
    std::string id;
    for (unsigned char byte : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        id += hex;
    }
    std::vector<std::string> forgotten;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const double now = clock_->now();
        forgetIdleLocked(now);
        // Stops once no client is without a stream, so the loop cannot spin on a map it cannot
        // shrink.
        while (clients_.size() >= kClientBound) {
            std::string idle = forgetLongestIdleLocked();
            if (idle.empty()) break;
            forgotten.push_back(std::move(idle));
        }
        // 128 random bits do not repeat.
        clients_[id].since = now;
        waiting_.push_back(id);
    }
    for (const auto& idle : forgotten)
        log("push client " + idle + " forgotten: " + std::to_string(kClientBound) +
            " clients are known, and it had been idle longest");
    return id;
}

bool PushHub::knows(const std::string& clientId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clients_.count(clientId) != 0;
}

std::vector<std::string> PushHub::clients() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> ids;
    for (const auto& [id, client] : clients_) ids.push_back(id);
    return ids;
}

// Drops the oldest lines until the queue fits kQueueBytes, but never the last one. A single 70 KB
// line stays alone, while a 1 KB line added to 64 KB of queued lines pushes out old lines until
// the total is back within the bound.
std::size_t PushHub::queueLocked(Client& client, Line line) {
    client.queueBytes += line->size();
    client.queue.push_back(std::move(line));
    std::size_t dropped = 0;
    while (client.queueBytes > kQueueBytes && client.queue.size() > 1) {
        client.queueBytes -= client.queue.front()->size();
        client.queue.pop_front();
        ++dropped;
    }
    return dropped;
}

std::size_t PushHub::send(const PushMessage& message, const std::vector<std::string>& clientIds) {
    return deliver(message, &clientIds);
}

std::size_t PushHub::broadcast(const PushMessage& message) { return deliver(message, nullptr); }

std::size_t PushHub::deliver(const PushMessage& message, const std::vector<std::string>* clientIds) {
    // One copy, however many clients take it.
    const Line line = std::make_shared<const std::string>(message.line());
    std::size_t taken = 0, dropped = 0, full = 0;
    auto queue = [&](Client& client) {
        if (const std::size_t out = queueLocked(client, line)) {
            dropped += out;
            ++full;
        }
        ++taken;
    };
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!clientIds) {
            for (auto& [id, client] : clients_) queue(client);
        } else {
            for (const auto& id : *clientIds)
                if (auto it = clients_.find(id); it != clients_.end()) queue(it->second);
        }
    }
    changed_.notify_all();
    if (dropped)
        log("push \"" + message.type + "\": the queues of " + std::to_string(full) + " clients were full; " +
            std::to_string(dropped) + " of their oldest pushes were dropped");
    return taken;
}

std::size_t PushHub::flood(std::uint64_t count, FloodLine line, const std::vector<std::string>& clientIds) {
    auto shared = std::make_shared<const FloodLine>(std::move(line));
    std::size_t taken = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& id : clientIds) {
            auto it = clients_.find(id);
            if (it == clients_.end()) continue;
            // The flood function is shared by every client named here and restarts from index 0,
            // replacing any unfinished one. Queued lines still go out before it, because next
            // drains the queue first.
            it->second.flood = shared;
            it->second.floodNext = 0;
            it->second.floodEnd = count;
            ++taken;
        }
    }
    changed_.notify_all();
    return taken;
}

std::uint64_t PushHub::openStream(const std::string& clientId) {
    std::uint64_t stream = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = clients_.find(clientId);
        if (closed_ || it == clients_.end()) return 0;
        stream = nextStream_++;
        // Any earlier entry of this client leaves the stream list, so each client appears there at
        // most once. The older stream finds its number no longer matches, and next returns Closed
        // to it.
        std::erase_if(streams_, [&](const auto& s) { return s.first == clientId; });
        it->second.stream = stream;
        it->second.streamed = true;
        streams_.emplace_back(clientId, stream);
        // Past kStreamBound the oldest entry is ended as closeStream would end it, which starts
        // the client's idle clock, but only if that client still holds that stream number.
        while (streams_.size() > kStreamBound) {
            auto oldest = clients_.find(streams_.front().first);
            if (oldest != clients_.end() && oldest->second.stream == streams_.front().second) {
                oldest->second.stream = 0;
                oldest->second.since = clock_->now();
            }
            streams_.pop_front();
        }
    }
    changed_.notify_all();
    return stream;
}

bool PushHub::liveLocked(const std::string& clientId, std::uint64_t stream) const {
    auto it = clients_.find(clientId);
    return !closed_ && it != clients_.end() && it->second.stream == stream;
}

PushHub::Next PushHub::next(const std::string& clientId, std::uint64_t stream, Line& line,
                            std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate reads the client only after liveLocked has found it, so at cannot throw. The
    // wait ends on a line, on the stream no longer being live, or when `wait` runs out.
    changed_.wait_for(lock, wait, [&] { return !liveLocked(clientId, stream) || hasLine(clients_.at(clientId)); });
    if (!liveLocked(clientId, stream)) return Next::Closed;
    auto& client = clients_.at(clientId);
    if (!client.queue.empty()) {
        line = std::move(client.queue.front());
        client.queue.pop_front();
        client.queueBytes -= line->size();
        return Next::Line;
    }
    // With the queue empty, Idle means `wait` ran out. Otherwise a flood line is made here under
    // the mutex; with a count of 3, indices 0, 1 and 2 go out and the function is released as the
    // third leaves.
    if (client.floodNext >= client.floodEnd) return Next::Idle;
    line = std::make_shared<const std::string>((*client.flood)(client.floodNext++));
    if (client.floodNext == client.floodEnd) client.flood.reset();
    return Next::Line;
}

void PushHub::putBack(const std::string& clientId, Line line) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = clients_.find(clientId);
        if (it == clients_.end()) return;
        Client& client = it->second;
        // A line always goes back into an empty queue, even one larger than kQueueBytes, and
        // otherwise only if it still fits. A line for an unknown client is dropped without a log.
        if (client.queue.empty() || client.queueBytes + line->size() <= kQueueBytes) {
            client.queueBytes += line->size();
            client.queue.push_front(std::move(line));
            return;
        }
    }
    // It is the oldest the client has, which a full queue drops first.
    log("push client " + clientId + ": a push its stream could not take was dropped, its queue being full");
}

void PushHub::closeStream(const std::string& clientId, std::uint64_t stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clients_.find(clientId);
    // Only the matching stream is ended, so an old stream closing late leaves a newer one of the
    // same client live.
    if (it != clients_.end() && it->second.stream == stream) {
        it->second.stream = 0;
        it->second.since = clock_->now();
    }
    std::erase_if(streams_, [&](const auto& s) { return s.first == clientId && s.second == stream; });
}

std::size_t PushHub::openStreams() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return streams_.size();
}

std::size_t PushHub::bytesHeld() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Lines are counted once per address, so a broadcast counts once; flood lines are never queued
    // and so never counted.
    std::unordered_set<const std::string*> counted;
    std::size_t bytes = 0;
    for (const auto& [id, client] : clients_)
        for (const Line& line : client.queue)
            if (counted.insert(line.get()).second) bytes += line->size();
    return bytes;
}

void PushHub::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

}  // namespace sandbox
