#pragma once
#include <chrono>
#include <cstddef>
#include <string>

struct duk_hthread;

namespace platform::web {

// One script engine heap (duktape) that runs the scripts the app evaluates, each under a time budget
// and the heap under a memory limit: a script that loops, recurses without end or fills memory is
// stopped, and the heap stays usable for the next one. Time is the main thread's CPU time, which a
// busy machine does not take from a script the way it takes wall time.
//
// The engine is built to unwind by C++ exceptions (cmake/Dependencies.cmake): an error or a stop
// inside a native function runs the destructors of the C++ frames it leaves.
class ScriptHeap {
public:
    static constexpr double kTimeBudgetSeconds = 0.5;
    static constexpr std::size_t kMemoryLimit = 32 * 1024 * 1024;

    explicit ScriptHeap(std::size_t memoryLimit = kMemoryLimit);
    ~ScriptHeap();
    ScriptHeap(const ScriptHeap&) = delete;
    ScriptHeap& operator=(const ScriptHeap&) = delete;

    duk_hthread* context() const { return ctx_; }

    // One run of script code (a script, a timer's or a listener's call) under a budget of
    // `seconds` while it lives; a run made inside another (a script an alert handler evaluates)
    // shares the outer one's. Code run meanwhile must go through protected calls (duk_pcall,
    // duk_peval).
    class Budget {
    public:
        explicit Budget(ScriptHeap& heap, double seconds = kTimeBudgetSeconds);
        ~Budget();
        Budget(const Budget&) = delete;
        Budget& operator=(const Budget&) = delete;

    private:
        ScriptHeap& heap_;
        bool outermost_;
    };

    // Runs `source` (global code, non-strict) within `seconds` and returns its value as text: "" for
    // undefined and null, and for a script that throws or is stopped.
    std::string evaluate(const std::string& source, double seconds = kTimeBudgetSeconds);
    // Runs `source` inside a script that is already running (an appended script element): under
    // the same budget; what it throws stays with it.
    void evaluateNested(const std::string& source);
    // What a failed run left on top of the stack, as a console would write it (and pops it).
    std::string takeError();

    // Whether the running script has used up its time or its memory (asked by the engine as it
    // runs). Once it has, it stays so until the outermost run has ended (the clock only goes on),
    // so that a catch block that calls again what was stopped is stopped at once too. Once the
    // memory is used up, every allocation fails until the script has ended: the engine would
    // otherwise collect garbage before each of them and crawl instead of stopping.
    bool pastDeadline() const {
        if (!running_) return false;
        if (exhausted_) return true;
        // The CPU clock is read by a system call, and natives ask at each call. A thread cannot
        // have used more CPU time than wall time has passed, which its clock reads without one.
        return std::chrono::steady_clock::now() >= earliestDeadline_ && cpuSeconds() > deadline_;
    }
    // Whether a run is under way (what runs now is inside it, under its budget).
    bool running() const { return running_; }
    // The calling thread's CPU time, in seconds.
    static double cpuSeconds();
    // Memory the heap holds now.
    std::size_t allocated() const { return allocated_; }
    // What it may hold; a lower limit than it holds refuses every allocation until it is raised.
    void setMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }

private:
    static void* allocate(void* udata, std::size_t size);
    static void* reallocate(void* udata, void* ptr, std::size_t size);
    static void release(void* udata, void* ptr);
    static void fatal(void* udata, const char* message);
    bool refuses(std::size_t more);

    duk_hthread* ctx_ = nullptr;
    double deadline_ = 0;  // in cpuSeconds()
    // The deadline were the run never held up (steady clock).
    std::chrono::steady_clock::time_point earliestDeadline_;
    bool running_ = false;
    bool exhausted_ = false;
    std::size_t allocated_ = 0;
    std::size_t memoryLimit_;
    unsigned allocationsUnclocked_ = 0;
};

}  // namespace platform::web
