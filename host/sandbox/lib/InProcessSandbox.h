#pragma once
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/sandbox/lib/SandboxServer.h"
#include "platform/foundation/Clock.h"

namespace sandbox {

// A sandbox server for tests, started in the constructor: a port of its own on 127.0.0.1, the
// demo data, a virtual clock that moves only by advance() (pass the test's clock to share it),
// and its log kept in memory rather than printed.
class InProcessSandbox {
public:
    // The demo couriers of resources/sandbox/couriers.json.
    static constexpr const char* kDemoPhone = "13800138000";      // approved; id 1001
    static constexpr const char* kDemoPassword = "demo1234";
    static constexpr const char* kWaitingPhone = "13800138001";   // awaiting approval; id 1002
    static constexpr const char* kWaitingPassword = "wait1234";
    static constexpr const char* kNewPhone = "13800138002";       // no name yet; id 1003
    static constexpr const char* kNewPassword = "new12345";

    explicit InProcessSandbox(std::uint64_t seed = 1, std::shared_ptr<platform::VirtualClock> clock = nullptr,
                              std::filesystem::path dataDirectory = {})
        : clock_(clock ? std::move(clock) : std::make_shared<platform::VirtualClock>()) {
        SandboxOptions options;
        options.seed = seed;
        options.seededSecrets = true;
        options.clock = clock_;
        options.dataDirectory = std::move(dataDirectory);
        options.logger = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        };
        server_ = std::make_unique<SandboxServer>(std::move(options));
        if (!server_->start()) throw std::runtime_error(server_->error());
    }
    ~InProcessSandbox() { server_->stop(); }

    SandboxServer& server() { return *server_; }
    platform::VirtualClock& clock() { return *clock_; }
    int port() const { return server_->port(); }
    std::string mainBase() const { return server_->mainBase(); }
    std::string orderBase() const { return server_->orderBase(); }

    // Moves the platform's time on and runs what fell due (allocations, add-on orders, pushes).
    void advance(double seconds) {
        clock_->set(clock_->now() + seconds);
        server_->tick();
    }
    // Runs what fell due after the shared clock was moved by someone else.
    void tick() { server_->tick(); }

    std::vector<std::string> log() const {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_;
    }
    // The last SMS code sent to `account`, or "" when none was.
    std::string smsCode(const std::string& account) const {
        return server_->lastSmsCode(account).value_or("");
    }

private:
    std::shared_ptr<platform::VirtualClock> clock_;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
    std::unique_ptr<SandboxServer> server_;
};

}  // namespace sandbox
