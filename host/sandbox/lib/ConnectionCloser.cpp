/*
 * Walks this process's open descriptors and shuts down each IPv4 TCP socket that is bound to the
 * given local port and has a peer. Each descriptor is checked through a close-on-exec duplicate.
 */
#include "host/sandbox/lib/ConnectionCloser.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sandbox {

int ConnectionCloser::shutdownAccepted(int localPort) {
    int closed = 0;
    std::error_code ec;
    // If the directory cannot be opened, `ec` is set, the loop runs zero times and the result is
    // 0.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string name = entry.path().filename().string();
        char* end = nullptr;
        const long number = std::strtol(name.c_str(), &end, 10);
        // Skips directory entries whose name is not wholly a decimal number.
        if (end == name.c_str() || *end != '\0') continue;
        // The checks and the shutdown act on a duplicate: should the number be closed and
        // reused meanwhile, the duplicate still names the socket that was checked.
        const int fd = fcntl(static_cast<int>(number), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) continue;
        struct stat info {};
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // A listening socket has no peer, so `getpeername` fails for it and the listener itself is
        // left open. A non-socket descriptor, such as the iterator's own directory, fails
        // `S_ISSOCK`. IPv6 sockets are never matched.
        const bool ours = fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode) &&
                          getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 &&
                          local.ss_family == AF_INET &&
                          ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port) == localPort &&
                          getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0;
        // `shutdown` acts on the connection that both descriptors share. Closing only the
        // duplicate leaves the original descriptor open for its owner.
        if (ours && shutdown(fd, SHUT_RDWR) == 0) ++closed;
        close(fd);
    }
    return closed;
}

}  // namespace sandbox
