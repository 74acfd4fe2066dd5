#pragma once
#include <pthread.h>

namespace sandbox {

// The world's lock: requests that only read it share it, the others hold it alone. A writer that
// waits is let in before readers that come after it, so a steady stream of lists cannot keep a
// grab or the world's tick waiting (the standard shared mutex lets new readers pass it).
class WorldLock {
public:
    WorldLock() {
        pthread_rwlockattr_t attributes;
        pthread_rwlockattr_init(&attributes);
        pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
        pthread_rwlock_init(&lock_, &attributes);
        pthread_rwlockattr_destroy(&attributes);
    }
    ~WorldLock() { pthread_rwlock_destroy(&lock_); }
    WorldLock(const WorldLock&) = delete;
    WorldLock& operator=(const WorldLock&) = delete;

    void lock() { pthread_rwlock_wrlock(&lock_); }
    void unlock() { pthread_rwlock_unlock(&lock_); }
    void lock_shared() { pthread_rwlock_rdlock(&lock_); }
    void unlock_shared() { pthread_rwlock_unlock(&lock_); }

private:
    pthread_rwlock_t lock_;
};

}  // namespace sandbox
