/*
 * Keeps the single app process that the fuzz targets share, plus helpers they use to test their
 * bounds. A function-local static holder makes the process on first use. Before the process is
 * made, the holder picks a home folder named after the process id, and once it exists it installs
 * the text measurer and silences the log. At program end the holder frees the process before it
 * removes that folder.
 */
#include "fuzz/targets/FuzzProcess.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/render/TextLayout.h"

namespace fuzz {
namespace {

// Memory-backed when the machine has it: every stored-defaults input is written and synced.
std::filesystem::path folder() {
    std::error_code ec;
    // The error_code keeps is_directory from throwing, and any error counts as no /dev/shm, so the
    // system temp folder is used.
    return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                         : std::filesystem::temp_directory_path();
}

struct Holder {
    Holder()
        : home(folder() / ("courier-fuzz-" + std::to_string(::getpid()))),
          process(std::make_unique<platform::Process>(
              platform::Process::Options{std::make_shared<platform::VirtualClock>(), home})) {
        platform::TextLayout::installMeasurer();
        platform::Log::setSink([](const std::string&) {});  // what is dropped is expected here
    }
    ~Holder() {
        // The process is freed first, so nothing it holds still uses the folder when the folder is
        // removed.
        process.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    std::filesystem::path home;
    std::unique_ptr<platform::Process> process;
};

}  // namespace

platform::Process& process() {
    static Holder holder;
    return *holder.process;
}

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: bound broken: %s\n", what);
    std::abort();
}

int depthOf(const platform::Json& value) {
    int deepest = 0;
    std::vector<std::pair<const platform::Json*, int>> stack{{&value, 0}};
    while (!stack.empty()) {
        auto [v, depth] = stack.back();
        stack.pop_back();
        if (!v->is_array() && !v->is_object()) continue;
        // Depth counts levels of containers: a scalar gives 0, [] gives 1 and [[1]] gives 2.
        deepest = std::max(deepest, depth + 1);
        for (const auto& child : *v) stack.emplace_back(&child, depth + 1);
    }
    return deepest;
}

}  // namespace fuzz
