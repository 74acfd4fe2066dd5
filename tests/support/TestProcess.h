#pragma once
#include <filesystem>
#include <memory>

#include "platform/foundation/Process.h"

namespace testing_support {

// A fresh app process for one test: a virtual clock and its own sandbox folder under /dev/shm,
// removed again when the test ends.
class TestProcess {
public:
    TestProcess();
    // Reuses `home` (kept on exit): a "restart" of the app over the same sandbox folder.
    explicit TestProcess(std::filesystem::path home, bool keepHome = true);
    ~TestProcess();

    platform::Process& process() { return *process_; }
    platform::RunLoop& loop() { return process_->runLoop(); }
    platform::VirtualClock& clock() { return *clock_; }
    const std::filesystem::path& home() const { return home_; }
    void advance(double seconds) { loop().advance(seconds); }

    // A folder under /dev/shm that outlives one TestProcess, for restart tests.
    static std::filesystem::path makeTempHome();

private:
    std::filesystem::path home_;
    bool keepHome_;
    std::shared_ptr<platform::VirtualClock> clock_;
    std::unique_ptr<platform::Process> process_;
};

}  // namespace testing_support
