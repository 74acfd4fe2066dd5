#include "platform/web/ScriptHeap.h"

#include <duktape.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

// Asked by the engine every few thousand instructions while a script runs (the build turns the
// check on, see cmake/Dependencies.cmake).
extern "C" int courier_duktape_timed_out(void* udata) {
    return udata && static_cast<const platform::web::ScriptHeap*>(udata)->pastDeadline() ? 1 : 0;
}

namespace platform::web {
namespace {

// Each block carries its size in front, so the heap can count what it holds.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t& sizeOf(void* block) { return *static_cast<std::size_t*>(block); }

}  // namespace

// Built-in functions (a join of a long array) run without the engine's checks between
// instructions, but they allocate: a script past its budget gets no more memory, which stops them.
bool ScriptHeap::refuses(std::size_t more) {
    // The CPU clock is a system call: asked at every 64th allocation, which still stops a built-in
    // that allocates as it goes soon after its deadline.
    const bool late = running_ && (++allocationsUnclocked_ % 64) == 0 && pastDeadline();
    if (exhausted_ || allocated_ + more > memoryLimit_ || late) {
        exhausted_ = running_;
        return true;
    }
    return false;
}

double ScriptHeap::cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void* ScriptHeap::allocate(void* udata, std::size_t size) {
    auto* heap = static_cast<ScriptHeap*>(udata);
    if (size == 0) return nullptr;
    if (heap->refuses(size)) return nullptr;
    void* block = std::malloc(kHeader + size);
    if (!block) return nullptr;
    sizeOf(block) = size;
    heap->allocated_ += size;
    return static_cast<char*>(block) + kHeader;
}

void* ScriptHeap::reallocate(void* udata, void* ptr, std::size_t size) {
    auto* heap = static_cast<ScriptHeap*>(udata);
    if (!ptr) return allocate(udata, size);
    if (size == 0) {
        release(udata, ptr);
        return nullptr;
    }
    void* block = static_cast<char*>(ptr) - kHeader;
    std::size_t old = sizeOf(block);
    if (size > old && heap->refuses(size - old)) return nullptr;
    void* grown = std::realloc(block, kHeader + size);
    if (!grown) return nullptr;
    sizeOf(grown) = size;
    heap->allocated_ = heap->allocated_ - old + size;
    return static_cast<char*>(grown) + kHeader;
}

void ScriptHeap::release(void* udata, void* ptr) {
    if (!ptr) return;
    auto* heap = static_cast<ScriptHeap*>(udata);
    void* block = static_cast<char*>(ptr) - kHeader;
    heap->allocated_ -= sizeOf(block);
    std::free(block);
}

// Only reached by an error outside any protected call, which this class never makes.
void ScriptHeap::fatal(void*, const char* message) {
    std::fprintf(stderr, "script engine: fatal error: %s\n", message ? message : "");
    std::abort();
}

ScriptHeap::ScriptHeap(std::size_t memoryLimit) : memoryLimit_(memoryLimit) {
    ctx_ = duk_create_heap(&ScriptHeap::allocate, &ScriptHeap::reallocate, &ScriptHeap::release, this,
                           &ScriptHeap::fatal);
    if (!ctx_) {
        std::fprintf(stderr, "script engine: cannot create a heap\n");
        std::abort();
    }
}

ScriptHeap::~ScriptHeap() { duk_destroy_heap(ctx_); }

ScriptHeap::Budget::Budget(ScriptHeap& heap, double seconds) : heap_(heap), outermost_(!heap.running_) {
    if (!outermost_) return;
    heap_.deadline_ = cpuSeconds() + seconds;
    heap_.earliestDeadline_ =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::min(seconds, 1e9)));
    heap_.running_ = true;
}

ScriptHeap::Budget::~Budget() {
    if (!outermost_) return;
    heap_.running_ = false;
    if (std::exchange(heap_.exhausted_, false)) duk_gc(heap_.ctx_, 0);
}

std::string ScriptHeap::evaluate(const std::string& source, double seconds) {
    Budget budget(*this, seconds);
    std::string result;
    if (duk_peval_lstring(ctx_, source.data(), source.size()) == 0 && !duk_is_undefined(ctx_, -1) &&
        !duk_is_null(ctx_, -1)) {
        // Turning an object into text runs its toString, which may throw or be stopped too.
        auto toText = [](duk_context* ctx, void*) -> duk_ret_t {
            duk_to_string(ctx, -1);
            return 1;
        };
        duk_size_t length = 0;
        if (duk_safe_call(ctx_, toText, nullptr, 1, 1) == DUK_EXEC_SUCCESS && !pastDeadline())
            if (const char* text = duk_get_lstring(ctx_, -1, &length)) result.assign(text, length);
    }
    duk_pop(ctx_);
    return result;
}

std::string ScriptHeap::takeError() {
    // Past the budget every allocation fails, and the error may be the engine's own stop.
    std::string text = pastDeadline() ? "stopped: it ran past its time or memory budget"
                                      : std::string("threw ") + duk_safe_to_string(ctx_, -1);
    duk_pop(ctx_);
    return text;
}

void ScriptHeap::evaluateNested(const std::string& source) {
    duk_peval_lstring_noresult(ctx_, source.data(), source.size());
}

}  // namespace platform::web
