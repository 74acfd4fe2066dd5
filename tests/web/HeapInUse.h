#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define COURIER_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COURIER_HEAP_FROM_ASAN 1
#endif
#endif

#if defined(COURIER_HEAP_FROM_ASAN)
// The sanitizer's own count (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace web_test {

// Bytes the process has allocated and not freed: what a page's scripts made it hold. Resident
// memory would count the sanitizer's quarantine of freed blocks too.
inline std::size_t heapInUse() {
#if defined(COURIER_HEAP_FROM_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace web_test
