#pragma once
// What makes a file fail to open, read or write on a real machine, brought about for the length of
// a scope: no descriptor left, a file-size limit (the full disk of a test), and folder or file
// modes that hold for root too.
#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace testing_support {

// Every file descriptor left is taken, so that the next open fails with EMFILE.
class NoDescriptorsLeft {
public:
    NoDescriptorsLeft() {
        ::getrlimit(RLIMIT_NOFILE, &before_);
        rlimit low = before_;
        low.rlim_cur = std::min<rlim_t>(before_.rlim_cur, 512);
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (;;) {
            int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            taken_.push_back(fd);
        }
    }
    ~NoDescriptorsLeft() {
        for (int fd : taken_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &before_);
    }
    NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
    NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;

private:
    rlimit before_{};
    std::vector<int> taken_;
};

// Files of this process may not grow past `bytes`; SIGXFSZ is ignored, as the hosts ignore it, so
// a write past the limit fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &signalBefore_);
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = std::min(bytes, before_.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        ::sigaction(SIGXFSZ, &signalBefore_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    struct sigaction signalBefore_ {};
};

// The calling thread without what lets root past a file's or a folder's mode (tests may run as
// root), so that a mode of 0500 or 000 stops it as it stops anyone. Nothing changes for others.
class ModesHoldForRoot {
public:
    ModesHoldForRoot() {
        if (!::syscall(SYS_capget, &header_, before_)) {
            __user_cap_data_struct fewer[2] = {before_[0], before_[1]};
            fewer[0].effective &= ~(kBit(CAP_DAC_OVERRIDE) | kBit(CAP_DAC_READ_SEARCH) | kBit(CAP_FOWNER));
            dropped_ = ::syscall(SYS_capset, &header_, fewer) == 0;
        }
    }
    ~ModesHoldForRoot() {
        if (dropped_) ::syscall(SYS_capset, &header_, before_);
    }
    ModesHoldForRoot(const ModesHoldForRoot&) = delete;
    ModesHoldForRoot& operator=(const ModesHoldForRoot&) = delete;

private:
    static constexpr __u32 kBit(int capability) { return 1u << capability; }
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct before_[2] = {};
    bool dropped_ = false;
};

}  // namespace testing_support
