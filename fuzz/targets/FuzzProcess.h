#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Process.h"
#include "platform/foundation/Value.h"

namespace fuzz {

// The one app process the targets run in, made on first use, over a folder of its own that goes
// when the program ends.
platform::Process& process();

// Ends the run with `what` when a bound does not hold: the fuzzer reports it as a crash.
void check(bool holds, const char* what);

// The most nested arrays and objects in `value` (walked without recursion).
int depthOf(const platform::Json& value);

}  // namespace fuzz
