/*
 * Implements the push client the test drives: startSdk and stopSdk change the status and record
 * each call, while registering, delivering and errors are posted to the main loop through
 * onMainLoop. The delegate therefore hears of them only when the loop runs, and not at all if the
 * fake is gone by then. Received payloads are kept by id until the app retrieves each one once.
 * flood() streams generated lines through a PushInbox: readFlood fills it up to its default limits
 * and flushes, and each delivery the inbox asks for runs as one loop task, which then reads more.
 */
#include "tests/support/FakePush.h"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/Process.h"
#include "platform/services/PushInbox.h"

namespace testing_support {

struct FakePush::Flood {
    // Lines [next, end) have not yet been put into the inbox; end is the flood's count.
    std::uint64_t next = 0, end = 0;
    std::function<std::string(std::uint64_t)> line;
    std::unique_ptr<platform::PushInbox> inbox;
};

std::shared_ptr<FakePush> FakePush::install(platform::Process& process) {
    auto fake = std::make_shared<FakePush>();
    process.set<platform::PushClient>(fake);
    return fake;
}

bool FakePush::startSdk(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                        const std::string& appVersion, std::weak_ptr<platform::PushClientDelegate> delegate) {
    starts_.push_back({appId, appKey, appSecret, appVersion});
    // The failed attempt is still recorded in starts_, and the flag is used up by this one call.
    if (failNextStart_) {
        failNextStart_ = false;
        return false;
    }
    delegate_ = std::move(delegate);
    appId_ = appId;
    status_ = StatusStarted;
    // A restart forgets the old client id, so the test must register one again.
    clientId_.clear();
    return true;
}

void FakePush::stopSdk() {
    ++stops_;
    status_ = StatusNone;
    clientId_.clear();
    // Stopping drops payloads the app has not retrieved; a later retrieval of those ids returns
    // nullopt.
    payloads_.clear();
}

std::optional<std::string> FakePush::retrivePayloadById(const std::string& payloadId) {
    auto it = payloads_.find(payloadId);
    if (it == payloads_.end()) return std::nullopt;
    // Retrieval consumes the payload: asking twice for the same id gives nullopt the second time.
    std::string bytes = std::move(it->second);
    payloads_.erase(it);
    return bytes;
}

void FakePush::registerClient(const std::string& clientId) {
    // The status is checked when the test calls, not when the posted task runs.
    if (status_ == StatusNone) throw std::logic_error("FakePush: registerClient before startSdk");
    onMainLoop([clientId](FakePush& push) {
        push.status_ = StatusRegistered;
        push.clientId_ = clientId;
        if (auto d = push.delegate_.lock()) d->pushClientDidRegisterClient(clientId);
    });
}

std::string FakePush::deliver(const std::string& payloadBytes) {
    if (status_ == StatusNone) throw std::logic_error("FakePush: a stopped client receives nothing");
    // The id is fixed now and shared with floods: the first delivery returns "payload-1".
    std::string id = "payload-" + std::to_string(nextPayload_++);
    onMainLoop([id, payloadBytes](FakePush& push) { push.receive(id, payloadBytes); });
    return id;
}

void FakePush::receive(const std::string& payloadId, std::string payloadBytes) {
    // A delivery posted before stopSdk but run after it is dropped without counting.
    if (status_ == StatusNone) return;  // stopped since
    payloads_[payloadId] = std::move(payloadBytes);
    ++delivered_;
    if (auto d = delegate_.lock()) d->pushClientDidReceivePayload(payloadId, appId_);
}

void FakePush::flood(std::uint64_t count, std::function<std::string(std::uint64_t)> line) {
    if (status_ == StatusNone) throw std::logic_error("FakePush: a stopped client receives nothing");
    // Replacing flood_ orphans an earlier flood: its pending tasks fail the check below and
    // return.
    flood_ = std::make_shared<Flood>();
    flood_->end = count;
    flood_->line = std::move(line);
    std::weak_ptr<FakePush> weak = weak_from_this();
    std::weak_ptr<Flood> flood = flood_;
    flood_->inbox = std::make_unique<platform::PushInbox>(
        platform::PushInbox::Limits{},
        [weak, flood] {
            platform::mainLoop().post([weak, flood] {
                auto push = weak.lock();
                auto f = flood.lock();
                if (!push || !f || push->flood_ != f) return;
                std::uint64_t lines = 0;
                f->inbox->deliver([&](std::string bytes) {
                    ++lines;
                    push->receive("payload-" + std::to_string(push->nextPayload_++), std::move(bytes));
                    // Returns false once stopSdk has run during this delivery.
                    return push->status_ != StatusNone;
                });
                // Example: tasks handing over 64, then 64, then 10 lines leave mostPerDelivery at
                // 64.
                push->mostPerDelivery_ = std::max(push->mostPerDelivery_, lines);
                push->readFlood();
            });
        },
        [] {});
    readFlood();
}

void FakePush::readFlood() {
    Flood& f = *flood_;
    const platform::PushInbox::Limits limits;
    // Stops at the end of the flood or when the inbox holds as many lines or bytes as the default
    // Limits allow.
    while (f.next < f.end && f.inbox->waitingLines() < limits.waitingLines &&
           f.inbox->waitingBytes() < limits.waitingBytes)
        f.inbox->put(f.line(f.next++));
    f.inbox->flush();
}

std::uint64_t FakePush::floodLeft() const {
    // Example: a flood of 1000 with next at 600 and 100 lines waiting leaves 500.
    return flood_ ? flood_->end - flood_->next + flood_->inbox->waitingLines() : 0;
}

void FakePush::reportError(const std::string& message) {
    onMainLoop([message](FakePush& push) {
        if (auto d = push.delegate_.lock()) d->pushClientDidOccurError(message);
    });
}

void FakePush::onMainLoop(std::function<void(FakePush&)> heard) {
    std::weak_ptr<FakePush> weak = weak_from_this();
    platform::mainLoop().post([weak, heard = std::move(heard)] {
        if (auto push = weak.lock()) heard(*push);
    });
}

}  // namespace testing_support
