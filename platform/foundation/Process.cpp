#include "platform/foundation/Process.h"

#include <stdexcept>

namespace platform {

namespace {
Process* gCurrent = nullptr;
}

Process::Process(Options options)
    : runLoop_(std::make_unique<RunLoop>(options.clock ? options.clock : std::make_shared<SystemClock>())),
      home_(std::move(options.homeDirectory)),
      previous_(gCurrent) {
    if (home_.empty()) throw std::invalid_argument("Process needs a home directory");
    std::filesystem::create_directories(home_ / "Documents");
    std::filesystem::create_directories(home_ / "Library" / "Preferences");
    std::filesystem::create_directories(home_ / "tmp");
    gCurrent = this;
}

Process::~Process() {
    // Work still waiting on the loop holds screens and blocks whose destructors reach this
    // process (removing observers, invalidating timers): release it first, with all else intact.
    runLoop_->discardPendingWork();
    // Tear single instances down newest first while this process is still current, so their
    // destructors may still reach the loop and older instances.
    while (!order_.empty()) {
        auto key = order_.back();
        order_.pop_back();
        auto it = objects_.find(key);
        if (it == objects_.end()) continue;
        auto keep = std::move(it->second);
        objects_.erase(it);
        keep.reset();
    }
    runLoop_->discardPendingWork();  // what the single instances posted on their way out
    gCurrent = previous_;
}

Process& Process::current() {
    if (!gCurrent) throw std::logic_error("no current Process");
    // Its single instances are the main thread's; a worker uses what it was handed instead.
    gCurrent->runLoop_->requireMainThread("Process::current");
    return *gCurrent;
}

bool Process::exists() { return gCurrent != nullptr; }

}  // namespace platform
