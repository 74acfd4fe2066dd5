/*
 * Takes an exclusive flock on the lock file in the home folder and keeps it by holding the
 * descriptor open until the destructor closes it. The constructor opens or creates the file,
 * refuses anything that is not a regular file, and tries the lock without waiting. Each failure
 * closes the descriptor and throws with a message.
 */
#include "host/desktop/HomeLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

HomeLock::HomeLock(const std::filesystem::path& home) {
    const std::filesystem::path file = home / kFileName;
    // Opening an existing lock file changes nothing in it; something else at its name (a pipe,
    // a link) is neither waited on nor followed.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0)
        throw std::runtime_error("cannot open the lock file " + file.string() + " (" + std::strerror(errno) + ")");
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        throw std::runtime_error("the lock file " + file.string() + " is not a regular file");
    }
    int taken;
    // With LOCK_NB, a lock held elsewhere fails at once with EWOULDBLOCK instead of blocking. Only
    // EINTR is retried.
    while ((taken = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (taken == 0) return;
    // errno is saved before close, which may change it.
    const int error = errno;
    ::close(fd_);
    if (error == EWOULDBLOCK)
        throw std::runtime_error("another courier app is running with the home folder " + home.string() +
                                 "; this one stops and leaves it as it is. Close the other one first, or give this one "
                                 "another folder with --home DIR");
    throw std::runtime_error("cannot lock " + file.string() + " (" + std::strerror(error) + ")");
}

HomeLock::~HomeLock() {
    if (fd_ >= 0) ::close(fd_);
}
