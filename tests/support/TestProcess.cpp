/*
 * Gives each test a process of its own, with a virtual clock and a private home folder, and
 * deletes the folder on destruction unless told to keep it.
 */
#include "tests/support/TestProcess.h"

#include <atomic>
#include <unistd.h>

#include "platform/foundation/Device.h"

namespace testing_support {

std::filesystem::path TestProcess::makeTempHome() {
    static std::atomic<int> counter{0};
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    // The pid plus a per-process counter keeps names apart across parallel test processes and
    // repeated calls.
    auto dir = base / ("courier-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears any folder left under the same name, so every home starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TestProcess::TestProcess() : TestProcess(makeTempHome(), false) {}

TestProcess::TestProcess(std::filesystem::path home, bool keepHome)
    : home_(std::move(home)), keepHome_(keepHome), clock_(std::make_shared<platform::VirtualClock>()) {
    // The clock is shared with the process, so `clock()` reads and moves the process's time.
    process_ = std::make_unique<platform::Process>(platform::Process::Options{clock_, home_});
    // Dates in tests read the same on every machine.
    platform::Device::current()->setTimeZone("Asia/Shanghai");
}

TestProcess::~TestProcess() {
    // The process is destroyed before its home folder is removed. The `error_code` form keeps a
    // failed removal from throwing out of the destructor.
    process_.reset();
    if (!keepHome_) {
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
}

}  // namespace testing_support
