#include "host/sandbox/lib/PushHub.h"

#include <algorithm>
#include <cstdio>

namespace sandbox {

std::string PushMessage::line() const {
    nlohmann::json payload = {{"type", type}, {"title", title}, {"content", content}, {"order_id", orderId}};
    return payload.dump() + "\n";
}

PushHub::PushHub(std::uint64_t seed, std::shared_ptr<platform::Clock> clock)
    : random_(seed ^ 0x9e3779b97f4a7c15ULL), clock_(std::move(clock)) {}

void PushHub::forgetIdleLocked(double now) {
    std::erase_if(clients_, [&](const auto& entry) {
        const Client& c = entry.second;
        return c.stream == 0 && now - c.since >= (c.streamed ? kIdleLifetime : kFirstStreamWithin);
    });
    std::erase_if(waiting_, [&](const std::string& id) {
        auto it = clients_.find(id);
        return it == clients_.end() || it->second.streamed;
    });
    while (waiting_.size() >= kWaitingBound) {
        clients_.erase(waiting_.front());
        waiting_.pop_front();
    }
}

std::string PushHub::registerClient() {
    std::lock_guard<std::mutex> lock(mutex_);
    const double now = clock_->now();
    forgetIdleLocked(now);
    std::string id;
    do {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(random_()),
                      static_cast<unsigned long long>(random_()));
        id = buffer;
    } while (clients_.count(id));
    clients_[id].since = now;
    waiting_.push_back(id);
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

std::size_t PushHub::send(const PushMessage& message, const std::vector<std::string>& clientIds) {
    const std::string line = message.line();
    std::size_t taken = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& id : clientIds) {
            auto it = clients_.find(id);
            if (it == clients_.end()) continue;
            auto& queue = it->second.queue;
            if (queue.size() >= kQueueBound) queue.pop_front();
            queue.push_back(line);
            ++taken;
        }
    }
    changed_.notify_all();
    return taken;
}

std::size_t PushHub::broadcast(const PushMessage& message) { return send(message, clients()); }

std::size_t PushHub::flood(std::uint64_t count, FloodLine line, const std::vector<std::string>& clientIds) {
    auto shared = std::make_shared<const FloodLine>(std::move(line));
    std::size_t taken = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& id : clientIds) {
            auto it = clients_.find(id);
            if (it == clients_.end()) continue;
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
        std::erase_if(streams_, [&](const auto& s) { return s.first == clientId; });
        it->second.stream = stream;
        it->second.streamed = true;
        streams_.emplace_back(clientId, stream);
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

PushHub::Next PushHub::next(const std::string& clientId, std::uint64_t stream, std::string& line,
                            std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return !liveLocked(clientId, stream) || hasLine(clients_.at(clientId)); });
    if (!liveLocked(clientId, stream)) return Next::Closed;
    auto& client = clients_.at(clientId);
    if (!client.queue.empty()) {
        line = std::move(client.queue.front());
        client.queue.pop_front();
        return Next::Line;
    }
    if (client.floodNext >= client.floodEnd) return Next::Idle;
    line = (*client.flood)(client.floodNext++);
    if (client.floodNext == client.floodEnd) client.flood.reset();
    return Next::Line;
}

void PushHub::putBack(const std::string& clientId, std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clients_.find(clientId);
    if (it != clients_.end() && it->second.queue.size() < kQueueBound) it->second.queue.push_front(std::move(line));
}

void PushHub::closeStream(const std::string& clientId, std::uint64_t stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clients_.find(clientId);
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

void PushHub::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

}  // namespace sandbox
