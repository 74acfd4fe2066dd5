/*
 * Sends each line to the sink stored on the current Process, or to standard error, prefixed, when
 * no Process or no sink exists.
 */
#include "platform/foundation/Log.h"

#include <cstdio>

#include "platform/foundation/Process.h"

namespace platform {
namespace {

struct LogSink {
    Log::Sink sink;
};

}  // namespace

void Log::line(const std::string& text) {
    if (Process::exists()) {
        if (auto holder = Process::current().get<LogSink>(); holder && holder->sink) {
            holder->sink(text);
            return;
        }
    }
    std::fprintf(stderr, "courier: %s\n", text.c_str());
}

// An empty Sink restores standard error, since line skips a holder whose sink is empty.
void Log::setSink(Sink sink) { Process::current().single<LogSink>()->sink = std::move(sink); }

}  // namespace platform
