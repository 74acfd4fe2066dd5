#pragma once
#include <cstddef>

namespace platform::web {

// What one page's scripts may spend, together, over the page's life: a bound set per run is walked
// around by making many runs. Settable, so that tests can use small ones.
struct ScriptBudgets {
    // CPU time of all the page's own runs (its scripts, timers and listeners) on the main thread.
    // Once it is spent the page's scripts stop for good.
    double pageSeconds = 2.0;
    // One run at most; and once the page's runs in one pass of the run loop have taken it, the rest
    // wait for a later pass, so that the window keeps drawing and touches keep landing meanwhile.
    double sliceSeconds = 0.2;
    // What scripts store in the page: attribute values, text and the nodes that hold it.
    std::size_t storedBytes = 8 * 1024 * 1024;
    // The script heap's own memory: objects, strings and the engine's structures.
    std::size_t heapBytes = 32 * 1024 * 1024;
};

}  // namespace platform::web
