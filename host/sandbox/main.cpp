// courier-sandbox: the local stand-in of the platform's API, as its own program.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/sandbox/lib/SandboxServer.h"

namespace {

// Exit status 2 for every kind of bad command line.
int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s --port N [--data DIR] [--seed N]\n"
                 "  --port N    port on 127.0.0.1 (0 picks a free one)\n"
                 "  --data DIR  folder of the sandbox data (default: resources/sandbox of the source tree)\n"
                 "  --seed N    seed of new orders (default 1), and of SMS codes and tokens, which\n"
                 "              otherwise come from the system's random source (as push client ids do)\n",
                 program);
    return 2;
}

// strtoull would read "-1" as a huge number, so text that begins with '-' is refused. Empty text,
// trailing characters and values over `limit` are refused too; "65536" as a port fails the limit.
bool parseNumber(const char* text, unsigned long long limit, unsigned long long& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0' && value <= limit && text[0] != '-';
}

}  // namespace

int main(int argc, char** argv) {
    sandbox::SandboxOptions options;
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so an option with nothing after it is a usage error.
        if (i + 1 >= argc) return usage(argv[0]);
        unsigned long long number = 0;
        if (arg == "--port") {
            if (!parseNumber(argv[++i], 65535, number)) return usage(argv[0]);
            options.port = static_cast<int>(number);
            havePort = true;
        } else if (arg == "--seed") {
            // Any 64-bit value is allowed; giving a seed also makes session tokens and SMS codes
            // follow it.
            if (!parseNumber(argv[++i], ~0ULL, number)) return usage(argv[0]);
            options.seed = number;
            options.seededSecrets = true;
        } else if (arg == "--data") {
            options.dataDirectory = argv[++i];
        } else {
            return usage(argv[0]);
        }
    }
    // The port is the one required option; 0 is allowed and picks a free port.
    if (!havePort) return usage(argv[0]);

    // The server's threads inherit the mask, so only sigwait below sees these; a client that
    // goes away, or a write past the file-size limit, must not end the process either.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    sandbox::SandboxServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "courier-sandbox: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("courier-sandbox on %s\n  main API base:  %s\n  order API base: %s\n  push stream:    %s/push/stream\n",
                server.baseUrl().c_str(), server.mainBase().c_str(), server.orderBase().c_str(),
                server.baseUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    // Waits here until SIGINT or SIGTERM arrives. Because both are blocked in every thread, they
    // end the wait instead of the process, and the server is then stopped in order.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
