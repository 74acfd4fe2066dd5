#pragma once

namespace sandbox {

// Ends this process's accepted TCP connections on a local port. The HTTP library lets a
// connection that sits idle between requests wait out its keep-alive timeout before the server
// can finish stopping; shutting those sockets down makes the stop prompt.
class ConnectionCloser {
public:
    // Returns how many connections were shut down.
    static int shutdownAccepted(int localPort);
};

}  // namespace sandbox
