#pragma once
#include <functional>
#include <string>

namespace platform {

// Lines for whoever runs the app: what was dropped or refused without the courier being told
// (a stored value that could not be read). They go to standard error, or to the sink the current
// Process was given (tests read them there).
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void line(const std::string& text);
    // For the current Process; none puts standard error back.
    static void setSink(Sink sink);
};

}  // namespace platform
