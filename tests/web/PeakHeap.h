#pragma once
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define COURIER_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COURIER_HEAP_FROM_ASAN 1
#endif
#endif

#if defined(COURIER_HEAP_FROM_ASAN)
// The sanitizer's own hooks (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* block);
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*allocated)(const volatile void*, std::size_t),
                                                         void (*freed)(const volatile void*));
#endif

namespace web_test {

// The most the process held at once while it lives, over what it held when it was made: what a
// write made the process hold at its largest, though it let it go before it returned. Under the
// address sanitizer every allocation is counted; elsewhere the process's peak resident memory
// stands in, which misses a peak only where an earlier one was higher.
class PeakHeap {
public:
    PeakHeap() {
#if defined(COURIER_HEAP_FROM_ASAN)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&allocated, &freed) != 0;
        (void)installed;
        start_ = live().load();
        peak().store(start_);
#else
        start_ = peakResident();
#endif
    }

    std::size_t grown() const {
#if defined(COURIER_HEAP_FROM_ASAN)
        return static_cast<std::size_t>(std::max<long long>(0, peak().load() - start_));
#else
        return peakResident() - start_;
#endif
    }

private:
#if defined(COURIER_HEAP_FROM_ASAN)
    // Counted from when the hooks were installed: a block made before and freed after lowers it,
    // which can only lower a peak.
    static std::atomic<long long>& live() {
        static std::atomic<long long> bytes{0};
        return bytes;
    }
    static std::atomic<long long>& peak() {
        static std::atomic<long long> bytes{0};
        return bytes;
    }
    static void allocated(const volatile void*, std::size_t size) {
        const long long now = live() += static_cast<long long>(size);
        long long seen = peak().load();
        while (now > seen && !peak().compare_exchange_weak(seen, now)) {
        }
    }
    static void freed(const volatile void* block) {
        if (block) live() -= static_cast<long long>(__sanitizer_get_allocated_size(block));
    }
    long long start_ = 0;
#else
    static std::size_t peakResident() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
    }
    std::size_t start_ = 0;
#endif
};

}  // namespace web_test
