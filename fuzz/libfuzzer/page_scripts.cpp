// libFuzzer entry: fuzz::pageScripts (see fuzz/targets/FuzzTargets.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/targets/FuzzTargets.h"

// Wraps libFuzzer's bytes as text without copying and always returns 0, the value libFuzzer treats
// as a normal run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pageScripts(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
