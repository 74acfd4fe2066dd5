#include "tests/support/FakePush.h"

#include <stdexcept>

#include "platform/foundation/Process.h"

namespace testing_support {

std::shared_ptr<FakePush> FakePush::install(platform::Process& process) {
    auto fake = std::make_shared<FakePush>();
    process.set<platform::PushClient>(fake);
    return fake;
}

bool FakePush::startSdk(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                        const std::string& appVersion, std::weak_ptr<platform::PushClientDelegate> delegate) {
    starts_.push_back({appId, appKey, appSecret, appVersion});
    if (failNextStart_) {
        failNextStart_ = false;
        return false;
    }
    delegate_ = std::move(delegate);
    appId_ = appId;
    status_ = StatusStarted;
    clientId_.clear();
    return true;
}

void FakePush::stopSdk() {
    ++stops_;
    status_ = StatusNone;
    clientId_.clear();
    payloads_.clear();
}

std::optional<std::string> FakePush::retrivePayloadById(const std::string& payloadId) {
    auto it = payloads_.find(payloadId);
    if (it == payloads_.end()) return std::nullopt;
    std::string bytes = std::move(it->second);
    payloads_.erase(it);
    return bytes;
}

void FakePush::registerClient(const std::string& clientId) {
    if (status_ == StatusNone) throw std::logic_error("FakePush: registerClient before startSdk");
    onMainLoop([clientId](FakePush& push) {
        push.status_ = StatusRegistered;
        push.clientId_ = clientId;
        if (auto d = push.delegate_.lock()) d->pushClientDidRegisterClient(clientId);
    });
}

std::string FakePush::deliver(const std::string& payloadBytes) {
    if (status_ == StatusNone) throw std::logic_error("FakePush: a stopped client receives nothing");
    std::string id = "payload-" + std::to_string(nextPayload_++);
    onMainLoop([id, payloadBytes](FakePush& push) {
        if (push.status_ == StatusNone) return;  // stopped since
        push.payloads_[id] = payloadBytes;
        if (auto d = push.delegate_.lock()) d->pushClientDidReceivePayload(id, push.appId_);
    });
    return id;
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
