#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

namespace sandbox {

// The HTTP library's server, with limits on what one connection may hold: a request must arrive
// whole within `requestDeadline` (a client that trickles it is dropped rather than holding a server
// thread, of which there are few), its head may have at most `maxHeaderLines` lines of at most the
// library's own length for one (a longer request line is answered 414), and its body at most
// `maxBodyBytes` bytes (413), however it is framed. A request framed two ways (two lengths, a
// length and chunks, a transfer coding besides chunked, a header name that is not a token, two
// hosts, a body for a method whose body the library does not read) is refused with 400, and one
// with an encoded body, which the library would inflate without bound, with 415, before its body is
// read. A head's lines end in CR LF alone and none is folded; a chunk's size is hex digits (and
// extensions after ';'), its data ends in CR LF, and a trailer's fields are read past
// (ChunkedFraming). Every refusal, the library's own as well, ends the connection, so that nothing
// after it is read as a request. An answer covers no more than one range of its content (a list of
// ranges would let a small request ask for the same bytes many times over). While more than
// `crowdedAbove` connections are open, a connection that waits longer than `crowdedWait` for its
// next request, or for the rest of the one it is sending, is closed. The library's own loop has
// none of these.
class GuardedServer : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds requestDeadline{5000};
        std::size_t maxHeaderLines = 100;
        std::size_t maxBodyBytes = 8 * 1024 * 1024;
        std::size_t crowdedAbove = 128;
        std::chrono::milliseconds crowdedWait{100};
    };

    explicit GuardedServer(Limits limits);
    // After binding: lets `connections` wait to be accepted, where the library's own queue holds
    // five and a burst of connects beyond it waits out the client's retry or fails.
    void widenBacklog(int connections);

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits limits_;
    std::atomic<std::size_t> open_{0};
};

}  // namespace sandbox
