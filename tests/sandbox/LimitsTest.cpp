// What one client may hold of the sandbox: requests must arrive whole and soon, heads and bodies
// are bounded, and push clients that do not stream are forgotten.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/sandbox/lib/PushHub.h"
#include "host/sandbox/lib/SandboxServer.h"
#include "tests/sandbox/RawConnection.h"
#include "tests/sandbox/SandboxClient.h"

namespace sandbox_test {
namespace {

using Clock = std::chrono::steady_clock;

class LimitedSandbox {
public:
    explicit LimitedSandbox(double requestDeadline = 0.5) {
        sandbox::SandboxOptions options;
        options.clock = std::make_shared<platform::VirtualClock>();
        options.logger = [](const std::string&) {};
        options.threads = 8;
        options.requestDeadline = requestDeadline;
        server_ = std::make_unique<sandbox::SandboxServer>(std::move(options));
        if (!server_->start()) throw std::runtime_error(server_->error());
    }
    ~LimitedSandbox() { server_->stop(); }
    int port() const { return server_->port(); }

private:
    std::unique_ptr<sandbox::SandboxServer> server_;
};

httplib::Client clientFor(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    client.set_connection_timeout(10, 0);
    return client;
}

const char* kCourse = "/main//Home/Index/course";

TEST(SandboxLimits, ClientsThatTrickleTheirRequestsAreDroppedAndOthersAreServed) {
    LimitedSandbox sandbox;
    // Five times as many slow clients as the server has threads, each sending a byte at a time.
    std::atomic<bool> stop{false};
    std::vector<std::thread> slow;
    for (int i = 0; i < 40; ++i) {
        slow.emplace_back([&, port = sandbox.port()] {
            while (!stop) {
                int sock = connectTo(port);
                if (sock < 0) return;
                const std::string request = "POST /main//Home/Index/course HTTP/1.1\r\nHost: x\r\nX-Slow: ";
                for (char c : request + std::string(1000, 'a')) {
                    if (stop || ::send(sock, &c, 1, MSG_NOSIGNAL) != 1) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                ::close(sock);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto client = clientFor(sandbox.port());
    const auto start = Clock::now();
    auto res = client.Post(kCourse, httplib::Params{});
    const auto took = Clock::now() - start;
    stop = true;
    for (auto& thread : slow) thread.join();
    ASSERT_TRUE(res) << "no answer while slow clients held the server";
    EXPECT_EQ(res->status, 200);
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST(SandboxLimits, HeadsAndBodiesAreBounded) {
    LimitedSandbox sandbox;
    auto client = clientFor(sandbox.port());
    httplib::Headers some, many;
    for (int i = 0; i < 50; ++i) some.emplace("X-Header-" + std::to_string(i), "v");
    for (int i = 0; i < 150; ++i) many.emplace("X-Header-" + std::to_string(i), "v");
    auto fine = client.Post(kCourse, some, httplib::Params{});
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->status, 200);
    auto crowded = client.Post(kCourse, many, httplib::Params{});
    EXPECT_TRUE(!crowded || crowded->status == 400) << crowded->status;

    auto huge = client.Post(kCourse, std::string(9 * 1024 * 1024, 'x'), "application/octet-stream");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);
}

TEST(SandboxLimits, RequestsSentTogetherAreAnsweredInOrderWithinTheirOwnLimits) {
    LimitedSandbox sandbox;
    const std::string course = std::string("POST ") + kCourse + " HTTP/1.1\r\nHost: x\r\n";
    const std::string form = course + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=1";
    const std::string empty = course + "Content-Length: 0\r\n\r\n";
    const std::string last = course + "Content-Length: 0\r\nConnection: close\r\n\r\n";
    const std::string unknown = "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string unknownLast = "GET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    std::string crowded = "GET /nowhere HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 150; ++i) crowded += "X-Header-" + std::to_string(i) + ": v\r\n";
    crowded += "\r\n";
    struct Case {
        const char* name;
        std::string atOnce, trickled;
        std::vector<int> statuses;
        bool cutShort;
    };
    const Case cases[] = {
        {"two in one write", empty + unknownLast, "", {200, 404}, false},
        {"bodies end where the next request begins", form + unknown + last, "", {200, 404, 200}, false},
        {"the second's head has too many lines", empty + crowded + last, "", {200, 400}, false},
        {"the second trickles past its deadline",
         empty + "GET /nowhere HTTP/1.1\r\nHost: x\r\n",
         "X-Slow: " + std::string(200, 'a'),
         {200, 400},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Conversation conversation = converse(sandbox.port(), c.atOnce, c.trickled);
        EXPECT_EQ(conversation.statuses, c.statuses);
        EXPECT_EQ(conversation.cutShort, c.cutShort);
    }
}

TEST(SandboxLimits, PushClientsThatDoNotStreamAreForgotten) {
    auto clock = std::make_shared<platform::VirtualClock>();
    sandbox::PushHub hub(clock);
    // A burst of registrations that never stream keeps only the newest waiting.
    std::vector<std::string> burst;
    for (int i = 0; i < 1000; ++i) burst.push_back(hub.registerClient());
    EXPECT_LE(hub.clients().size(), sandbox::PushHub::kWaitingBound);
    EXPECT_FALSE(hub.knows(burst.front()));
    EXPECT_TRUE(hub.knows(burst.back()));

    const std::string streaming = hub.registerClient();
    const std::uint64_t stream = hub.openStream(streaming);
    ASSERT_NE(stream, 0u);
    const std::string closed = hub.registerClient();
    hub.closeStream(closed, hub.openStream(closed));
    const std::string late = hub.registerClient();

    clock->set(clock->now() + sandbox::PushHub::kFirstStreamWithin);
    hub.registerClient();  // registrations sweep the forgotten
    EXPECT_FALSE(hub.knows(late)) << "never opened its stream";
    EXPECT_EQ(hub.openStream(late), 0u);
    EXPECT_TRUE(hub.knows(streaming));
    EXPECT_TRUE(hub.knows(closed)) << "streamed a minute ago: may come back";

    clock->set(clock->now() + sandbox::PushHub::kIdleLifetime);
    hub.registerClient();
    EXPECT_FALSE(hub.knows(closed));
    EXPECT_TRUE(hub.knows(streaming)) << "its stream is open";
    sandbox::PushHub::Line line;
    EXPECT_EQ(hub.next(streaming, stream, line, std::chrono::milliseconds(0)), sandbox::PushHub::Next::Idle);
}

// A flood follows what waits in the queue, its lines made only as the stream takes them, so that
// any length of it holds nothing; a newer flood takes an unfinished one's place.
TEST(SandboxLimits, APushFloodIsMadeAsItsStreamTakesIt) {
    auto clock = std::make_shared<platform::VirtualClock>();
    sandbox::PushHub hub(clock);
    const std::string id = hub.registerClient();
    const std::uint64_t stream = hub.openStream(id);
    hub.send({"ordercancel", "t", "c", "1"}, {id});
    auto made = std::make_shared<std::uint64_t>(0);
    EXPECT_EQ(hub.flood(1'000'000'000,
                        [made](std::uint64_t i) {
                            ++*made;
                            return "flood " + std::to_string(i) + "\n";
                        },
                        {id, "unknown"}),
              1u);
    EXPECT_EQ(*made, 0u);

    auto next = [&] {
        sandbox::PushHub::Line line;
        return hub.next(id, stream, line, std::chrono::milliseconds(0)) == sandbox::PushHub::Next::Line ? *line : "";
    };
    EXPECT_NE(next().find("ordercancel"), std::string::npos) << "what was queued goes first";
    EXPECT_EQ(next(), "flood 0\n");
    hub.send({"publish", "t", "c", "2"}, {id});
    EXPECT_NE(next().find("publish"), std::string::npos) << "a push sent meanwhile goes before the rest";
    EXPECT_EQ(next(), "flood 1\n");
    EXPECT_EQ(*made, 2u);

    hub.flood(2, [](std::uint64_t i) { return "second " + std::to_string(i) + "\n"; }, {id});
    EXPECT_EQ(next(), "second 0\n");
    EXPECT_EQ(next(), "second 1\n");
    EXPECT_EQ(next(), "") << "the flood has ended";
}

// What came of sending `head` and then `more()` for as long as the server reads it, up to `limit`
// bytes: the replies' statuses, the bytes the server let in (sent, less what its socket buffers
// may hold), and whether it closed the connection.
struct Flood {
    std::vector<int> statuses;
    std::size_t sent = 0;
    bool closed = false;
};

Flood flood(int port, const std::string& head, const std::function<std::string()>& more, std::size_t limit) {
    Flood result;
    const int sock = connectTo(port);
    if (sock < 0) {
        ADD_FAILURE() << "cannot connect";
        return result;
    }
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    std::string pending = head, heard;
    while (!result.closed) {
        const bool sending = result.sent < limit;
        pollfd fd{sock, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
        if (::poll(&fd, 1, 10000) <= 0) break;  // nothing more to send and nothing heard
        if (fd.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
            if (n > 0) heard.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) result.closed = true;
        } else if (fd.revents & POLLOUT) {
            if (pending.empty()) pending = more();
            const ssize_t n = ::send(sock, pending.data(), pending.size(), MSG_NOSIGNAL);
            if (n > 0) {
                result.sent += static_cast<std::size_t>(n);
                pending.erase(0, static_cast<std::size_t>(n));
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                limit = result.sent;  // refused: what the server answered is still to be read
            }
        }
    }
    ::close(sock);
    const std::regex statusLine("HTTP/1\\.1 (\\d{3}) ");
    for (std::sregex_iterator it(heard.begin(), heard.end(), statusLine), end; it != end; ++it)
        result.statuses.push_back(std::stoi((*it)[1]));
    return result;
}

// A body sent in chunks is held to the bound of one with a length, however small its chunks; a
// line of a request's head to the library's own bound, as it arrives rather than once it is
// all in, and a request line past it is answered 414.
TEST(SandboxLimits, ChunkedBodiesAndLongHeadLinesAreCutOffAsTheyArrive) {
    LimitedSandbox sandbox(30);
    constexpr std::size_t kFlood = 256u * 1024 * 1024;
    // What the server may have let in: the bound, plus what the two sockets' buffers hold.
    constexpr std::size_t kLetIn = 48u * 1024 * 1024;
    const std::string post = std::string("POST ") + kCourse + " HTTP/1.1\r\nHost: x\r\n";
    const std::string chunked = post + "Content-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string big = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    std::string tiny;
    for (int i = 0; i < 4096; ++i) tiny += "1\r\nx\r\n";
    const std::string line(64 * 1024, 'a');
    struct Case {
        const char* name;
        std::string head, more;
        int status;
    };
    const Case cases[] = {
        {"a chunked body in 64 KB chunks", chunked, big, 413},
        {"a chunked body in 1-byte chunks", chunked, tiny, 413},
        {"a body with neither length nor chunks", post + "Content-Type: application/octet-stream\r\n\r\n", big, 413},
        {"a header line without end", "GET /nowhere HTTP/1.1\r\nHost: x\r\nX-Long: ", line, 400},
        {"a request line without end", "GET /", line, 414},
    };
    // Each in turn, while lists are asked for beside them.
    const auto attack = [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const Flood f = flood(
                sandbox.port(), c.head, [&] { return c.more; }, kFlood);
            EXPECT_TRUE(f.closed) << "the server read on";
            EXPECT_LT(f.sent, kLetIn);
            EXPECT_EQ(f.statuses, std::vector<int>{c.status});
        }
    };
    EXPECT_LT(medianHallListWhile(sandbox.port(), attack), 50.0);
    // Within the bounds, both are read as before.
    auto client = clientFor(sandbox.port());
    auto fine = client.Post(kCourse, httplib::Headers{{"X-Long", std::string(8000, 'a')}}, httplib::Params{});
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->status, 200);
    std::string body = "00010\r\n" + std::string(16, 'x') + "\r\n0\r\n\r\n";
    const Flood small = flood(
        sandbox.port(), chunked + body, [] { return std::string(); }, chunked.size() + body.size());
    EXPECT_EQ(small.statuses, std::vector<int>{200});
}

// A request whose body's end a proxy in front could find elsewhere than the sandbox does is
// refused before its body is read, and so is an encoded body; the connection ends there, so what
// followed is never read as a request of its own.
TEST(SandboxLimits, RequestsFramedTwoWaysOrEncodedAreRefusedBeforeTheirBodies) {
    LimitedSandbox sandbox;
    const std::string post = std::string("POST ") + kCourse + " HTTP/1.1\r\nHost: x\r\n";
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    // A request of its own to a reader that took the first one's body to end earlier.
    const std::string next = "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* name;
        std::string request;
        std::vector<int> statuses;
    };
    const Case cases[] = {
        {"a list of lengths", post + form + "Content-Length: 1, 2\r\n\r\na=1" + next, {400}},
        {"two lengths", post + form + "Content-Length: 3\r\nContent-Length: 3\r\n\r\na=1" + next, {400}},
        {"a length with a sign", post + form + "Content-Length: +3\r\n\r\na=1" + next, {400}},
        {"a length and chunks",
         post + form + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + next,
         {400}},
        {"chunks and a length",
         post + form + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\na=1" + next,
         {400}},
        {"chunks named twice",
         post + form + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + next,
         {400}},
        {"a coding besides chunks", post + form + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" + next, {400}},
        {"a space before a length's colon", post + form + "Content-Length : 3\r\n\r\na=1" + next, {400}},
        // The library decodes %-escapes in every header's value: read as 3 and as chunks here, and
        // as no framing at all by a proxy that reads them as sent.
        {"an escaped length", post + form + "Content-Length: %33\r\n\r\na=1" + next, {400}},
        {"escaped chunks", post + form + "Transfer-Encoding: %63hunked\r\n\r\n0\r\n\r\n" + next, {400}},
        {"an encoded form", post + form + "Content-Encoding: gzip\r\nContent-Length: 3\r\n\r\na=1" + next, {415}},
        {"a request line of 9,000 bytes",
         "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n" + next,
         {414}},
        // Read as before: one request, then the next.
        {"one length", post + form + "Content-Length: 3\r\n\r\na=1" + next, {200, 404}},
        {"chunks", post + form + "Transfer-Encoding: Chunked\r\n\r\n3\r\na=1\r\n0\r\n\r\n" + next, {200, 404}},
        {"a request line of 8,000 bytes",
         "GET /" + std::string(8000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n" + next,
         {404, 404}},
    };
    const auto attack = [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The last request asks for the end, so that one read as before ends too.
            const Conversation conversation =
                converse(sandbox.port(), c.request.substr(0, c.request.size() - 2) + "Connection: close\r\n\r\n", "");
            EXPECT_EQ(conversation.statuses, c.statuses);
        }
    };
    EXPECT_LT(medianHallListWhile(sandbox.port(), attack), 50.0);
}

// 260 KB of gzip that inflate to 256 MiB: refused as soon as the head says the body is encoded,
// rather than inflated whole and then found too large, or taken.
TEST(SandboxLimits, AnEncodedBodyIsRefusedBeforeItIsInflated) {
    LimitedSandbox sandbox(30);
    std::string bomb;
    {
        z_stream zip{};
        ASSERT_EQ(deflateInit2(&zip, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
        std::string zeros(1 << 20, '\0');
        std::array<unsigned char, 64 * 1024> out;
        for (int i = 0; i < 257; ++i) {
            zip.next_in = reinterpret_cast<Bytef*>(zeros.data());
            zip.avail_in = i < 256 ? static_cast<uInt>(zeros.size()) : 0;
            const int flush = i < 256 ? Z_NO_FLUSH : Z_FINISH;
            do {
                zip.next_out = out.data();
                zip.avail_out = static_cast<uInt>(out.size());
                deflate(&zip, flush);
                bomb.append(reinterpret_cast<const char*>(out.data()), out.size() - zip.avail_out);
            } while (zip.avail_out == 0);
        }
        deflateEnd(&zip);
    }
    ASSERT_LT(bomb.size(), 300u * 1024);
    const std::string post = std::string("POST ") + kCourse + " HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\n";
    const std::string length = "Content-Length: " + std::to_string(bomb.size()) + "\r\n\r\n";
    struct Case {
        const char* name;
        std::string head, body;
    };
    const Case cases[] = {
        {"as a form", post + "Content-Type: application/x-www-form-urlencoded\r\n" + length, bomb},
        {"as bytes", post + "Content-Type: application/octet-stream\r\n" + length, bomb},
        {"in chunks", post + "Transfer-Encoding: chunked\r\n\r\n",
         [&] {
             std::stringstream chunk;
             chunk << std::hex << bomb.size() << "\r\n" << bomb << "\r\n0\r\n\r\n";
             return chunk.str();
         }()},
    };
    const auto attack = [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const Flood f = flood(
                sandbox.port(), c.head + c.body, [] { return std::string(); }, c.head.size() + c.body.size());
            EXPECT_TRUE(f.closed);
            EXPECT_EQ(f.statuses, std::vector<int>{415});
        }
    };
    EXPECT_LT(medianHallListWhile(sandbox.port(), attack), 50.0);
}

// A list of ranges is answered whole: overlapping ones would send the same bytes over and over.
TEST(SandboxLimits, AListOfRangesIsAnsweredWhole) {
    LimitedSandbox sandbox;
    auto client = clientFor(sandbox.port());
    auto whole = client.Get("/pictures/box.png");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->status, 200);
    std::string ranges = "bytes=0-1023";
    for (int i = 1; i < 1000; ++i) ranges += ",0-1023";
    const auto attack = [&] {
        auto own = clientFor(sandbox.port());
        for (int i = 0; i < 20; ++i) {
            auto many = own.Get("/pictures/box.png", httplib::Headers{{"Range", ranges}});
            ASSERT_TRUE(many);
            EXPECT_EQ(many->status, 200);
            EXPECT_EQ(many->body, whole->body);
        }
    };
    EXPECT_LT(medianHallListWhile(sandbox.port(), attack), 50.0);
    auto one = client.Get("/pictures/box.png", httplib::Headers{{"Range", "bytes=0-9"}});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->status, 206);
    EXPECT_EQ(one->body, whole->body.substr(0, 10));
}

// Connections that say nothing, or stop halfway through a request, give their threads up soon
// once more than half the threads are held, rather than after the keep-alive time or the request
// deadline; a client that speaks is answered meanwhile.
TEST(SandboxLimits, SilentConnectionsAreClosedSoonerWhenManyAreOpen) {
    LimitedSandbox sandbox(5);  // keep-alive 1 s, a request may take 5 s
    using std::chrono::milliseconds;
    // Alone, a silent connection keeps its keep-alive time.
    const auto alone = Clock::now();
    const int quiet = connectTo(sandbox.port());
    ASSERT_GE(quiet, 0);
    pollfd fd{quiet, POLLIN, 0};
    ASSERT_EQ(::poll(&fd, 1, 10000), 1);
    ::close(quiet);
    EXPECT_GE(Clock::now() - alone, milliseconds(800));

    std::vector<int> silent;
    const auto start = Clock::now();
    for (int i = 0; i < 40; ++i) {
        const int sock = connectTo(sandbox.port());
        ASSERT_GE(sock, 0);
        if (i % 2) ::send(sock, "POST /main//Home/Index/course HTTP/1.1\r\nHost: x\r\n", 50, MSG_NOSIGNAL);
        silent.push_back(sock);
    }
    auto client = clientFor(sandbox.port());
    auto res = client.Post(kCourse, httplib::Params{});
    const auto answered = Clock::now() - start;
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    for (int sock : silent) {
        pollfd wait{sock, POLLIN, 0};
        EXPECT_EQ(::poll(&wait, 1, 10000), 1);
        ::close(sock);
    }
    const auto allClosed = Clock::now() - start;
    // Five rounds of eight threads at the crowded wait each, where the keep-alive time and the
    // request deadline would take 15 s.
    EXPECT_LT(answered, milliseconds(2000));
    EXPECT_LT(allClosed, milliseconds(3000));
}

}  // namespace
}  // namespace sandbox_test
