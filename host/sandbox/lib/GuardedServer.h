#pragma once
#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace sandbox {

// The HTTP library's server, with limits on what one connection may hold: a request must arrive
// whole within `requestDeadline` (a client that trickles its request is dropped rather than
// holding a server thread, of which there are few), its head may have at most `maxHeaderLines`
// lines, and its body at most `maxBodyBytes` bytes (413). The library's own loop has none of these.
class GuardedServer : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds requestDeadline{5000};
        std::size_t maxHeaderLines = 100;
        std::size_t maxBodyBytes = 8 * 1024 * 1024;
    };

    explicit GuardedServer(Limits limits);
    // After binding: lets `connections` wait to be accepted, where the library's own queue holds
    // five and a burst of connects beyond it waits out the client's retry or fails.
    void widenBacklog(int connections);

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits limits_;
};

}  // namespace sandbox
