/*
 * Drives a running sandbox server over HTTP and checks its endpoint table, its handling of missing
 * or unreadable fields, exact path matching, picture serving, push streams, stopping, and refusals
 * at start. StreamReader holds one push stream open on a thread of its own and hands its output
 * back line by line as JSON. registerPushClient gets a client id, which a test binds to a courier
 * through the pushtoken endpoint before opening the stream. The last test runs two servers in turn
 * over one state file, so what the first one saves is what the second one starts from.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "tests/sandbox/EndpointTable.h"
#include "tests/sandbox/SandboxClient.h"

namespace sandbox_test {
namespace {

using sandbox::InProcessSandbox;
using Clock = std::chrono::steady_clock;

TEST(SandboxServer, EveryEndpointAnswersAWellFormedReplyAtItsExactPath) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const auto table = everyEndpoint();
    std::vector<std::string> tablePaths;
    for (const auto& request : table) {
        SCOPED_TRACE(request.path);
        tablePaths.push_back(request.path);
        const Json reply = client.api(request.path, request.fields);
        // 10002 is the code for a missing or unreadable field. No endpoint, given all of its table
        // fields, may answer with it.
        EXPECT_NE(reply["code"], 10002) << reply.dump();
        EXPECT_TRUE(reply["data"].is_object());
    }
    std::sort(tablePaths.begin(), tablePaths.end());
    // The server's endpoint paths are compared with the sorted table, so the table must list every
    // endpoint exactly once.
    EXPECT_EQ(tablePaths, sandbox.server().endpointPaths());
    const auto doubled = std::count_if(tablePaths.begin(), tablePaths.end(),
                                       [](const std::string& p) { return p.find("//") != std::string::npos; });
    // All but three paths carry a doubled slash, as the app's formatted paths do.
    EXPECT_EQ(doubled, static_cast<long>(tablePaths.size()) - 3);
}

TEST(SandboxServer, AMissingFieldIsCode10002NamingTheField) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    for (const auto& request : everyEndpoint()) {
        // Each field is removed in turn, one field per request.
        for (const auto& [name, value] : request.fields) {
            httplib::Params fewer = request.fields;
            fewer.erase(name);
            const Json reply = client.api(request.path, fewer);
            if (reply["code"] != 10002) continue;  // a field the server does not need
            // The message must contain the name of the field that was left out.
            EXPECT_NE(reply["msg"].get<std::string>().find(name), std::string::npos) << request.path << " " << name;
        }
    }
    // The fields the road depends on are all required.
    const Json reply = client.api(SandboxClient::main("/Home/Ordergrab/service_grab"), {{"user_id", "1001"}, {"distance", "1"}});
    EXPECT_EQ(reply["code"], 10002);
    // The message is "缺少参数" followed by the field's name, exactly.
    EXPECT_EQ(reply["msg"], "缺少参数order_id");
    // Fields that are there but cannot be read.
    struct Unreadable {
        std::string path;
        httplib::Params fields;
    } unreadable[] = {
        {SandboxClient::main("/UserCenter/Index/location"),
         {{"user_id", "abc"}, {"user_longitude", "104"}, {"user_latitude", "30"}, {"app_type", "1"}}},
        {SandboxClient::main("/UserCenter/Index/location"),
         {{"user_id", "1001"}, {"user_longitude", "inf"}, {"user_latitude", "30"}, {"app_type", "1"}}},
        {SandboxClient::main("/Home/Vault/day_order"),
         {{"user_id", "1001"}, {"page", "0"}, {"time", "9223372036854775807"}, {"perpage", "12"}}},
        {SandboxClient::main("/Home/Vault/day"), {{"user_id", "1001"}, {"page", "99999999999999999999"}, {"perpage", "12"}}},
        {SandboxClient::order("/Home/ServerOrder/listOrderLobbyMaxThree"),
         {{"page", "-1"}, {"version", "2.3.1"}, {"user_id", "1001"}, {"latitude", "30.67"}, {"longitude", "104.06"}}},
    };
    // The cases are a non-numeric user id, an infinite longitude, the largest int64 time, a page
    // past int64, and a negative hall page. Each one is refused as unreadable.
    for (const auto& c : unreadable) EXPECT_EQ(client.code(c.path, c.fields), 10002) << c.path;
    // A page far past the end is only "no more".
    EXPECT_EQ(client.code(SandboxClient::main("/Home/Vault/day"),
                          {{"user_id", "1001"}, {"page", "9223372036854775807"}, {"perpage", "100"}}),
              10001);
}

// Matching is exact and case-sensitive: the number of slashes counts, and each endpoint answers
// only under its own host prefix.
TEST(SandboxServer, PathsAreMatchedExactly) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const httplib::Params fields = {{"app_type", "1"}, {"phone_type", "2"}};
    struct Case {
        std::string path;
        int status;
    } cases[] = {
        {"/main//Home/Index/versionCheck", 200},
        {"/main/Home/Index/versionCheck", 404},
        {"/main///Home/Index/versionCheck", 404},
        {"/order//Home/Index/versionCheck", 404},
        {"/main//home/index/versioncheck", 404},
        {"/main/Home/Order/order_finish", 200},
        {"/main//Home/Order/order_finish", 404},
        {"/nothing", 404},
    };
    for (const auto& c : cases) {
        auto res = client.raw(c.path, fields);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
    }
    httplib::Client get("127.0.0.1", sandbox.port());
    // A GET on a path that takes POST answers 405, while a GET on a path no route knows answers
    // 404.
    EXPECT_EQ(get.Get("/main//Home/Index/versionCheck")->status, 405);
    EXPECT_EQ(get.Get("/elsewhere")->status, 404);
}

TEST(SandboxServer, PicturesAreServedByTheAddressesInReplies) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const Json slides = client.api(SandboxClient::main("/Home/Index/firstSlides"), {{"app_type", "1"}, {"user_terminal", "1"}});
    const std::string img = slides["data"]["img"];
    const std::string prefix = "http://127.0.0.1:" + std::to_string(sandbox.port());
    // An rfind at position 0 checks that the address starts with this server's own origin.
    ASSERT_EQ(img.rfind(prefix, 0), 0u) << img;
    httplib::Client get("127.0.0.1", sandbox.port());
    auto res = get.Get(img.substr(prefix.size()).c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    // The first eight bytes must be the standard PNG file signature.
    EXPECT_EQ(res->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Each of these paths, including ones that climb out of the picture directory, gives 404.
    for (const char* path : {"/pictures/../sandbox.json", "/pictures/..%2Fsandbox.json", "/pictures/.png",
                             "/pictures/missing.png", "/pictures/daily.png/x", "/pictures/"})
        EXPECT_EQ(get.Get(path)->status, 404) << path;
}

// Reads the push stream of one client on a thread of its own.
class StreamReader {
public:
    // The thread starts at once, so the stream request can still be in flight when the constructor
    // returns.
    StreamReader(int port, const std::string& clientId) : client_("127.0.0.1", port) {
        thread_ = std::thread([this, clientId] {
            // Each piece of the body is appended as it arrives, and waiters are woken. Returning
            // true keeps the download going.
            auto res = client_.Get(("/push/stream?clientid=" + clientId).c_str(), [this](const char* data, size_t size) {
                std::lock_guard<std::mutex> lock(mutex_);
                buffer_.append(data, size);
                changed_.notify_all();
                return true;
            });
            // Runs only once the stream ends. The status is -1 when no reply came at all.
            std::lock_guard<std::mutex> lock(mutex_);
            status_ = res ? res->status : -1;
            ended_ = true;
            changed_.notify_all();
        });
    }
    ~StreamReader() {
        // Stopping the client first breaks the blocking Get. Without that, the join would wait for
        // the server to end the stream.
        client_.stop();
        thread_.join();
    }
    // The next whole line, or null after `limit` of wall time.
    Json nextPayload(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns a null Json if no newline arrives within the limit. A partial line stays in the
        // buffer for the next call.
        if (!changed_.wait_for(lock, limit, [&] { return buffer_.find('\n') != std::string::npos; })) return Json();
        const auto end = buffer_.find('\n');
        const std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        // The non-throwing parse gives a discarded value for a line that is not JSON, and the
        // test's comparisons then fail.
        return Json::parse(line, nullptr, false);
    }
    bool waitEnded(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return ended_; });
    }
    int status() {
        std::lock_guard<std::mutex> lock(mutex_);
        return status_;
    }

private:
    httplib::Client client_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string buffer_;
    bool ended_ = false;
    int status_ = 0;
};

std::string registerPushClient(int port) {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Post("/push/register", httplib::Params{});
    // An empty id means no reply came. This parse is the throwing form, so a body that is not JSON
    // throws.
    return res ? Json::parse(res->body).value("clientid", "") : "";
}

TEST(SandboxServer, PushStreamCarriesNewOrdersAllocationsAndRequestedPayloads) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const std::string id = registerPushClient(sandbox.port());
    ASSERT_EQ(id.size(), 32u);
    // Binds courier 1001 to this push client, so the pushes meant for that courier reach the
    // stream.
    client.api(SandboxClient::main("/UserCenter/Index/pushtoken"),
               {{"user_id", "1001"}, {"user_push_token", id}, {"app_type", "1"}, {"user_terminal", "0"}});
    StreamReader stream(sandbox.port(), id);

    const std::int64_t spawned = sandbox.server().spawnOrder();
    Json payload = stream.nextPayload();
    EXPECT_EQ(payload["type"], "publish");
    EXPECT_EQ(payload["order_id"], std::to_string(spawned));
    EXPECT_FALSE(payload["title"].get<std::string>().empty());
    EXPECT_TRUE(payload.contains("content"));

    // The grab is answered at once, but the "choose" push only comes after the 5 s advance.
    client.code(SandboxClient::main("/Home/Ordergrab/service_grab"), {{"user_id", "1001"}, {"order_id", "10001"}, {"distance", "1"}});
    sandbox.advance(5);
    payload = stream.nextPayload();
    EXPECT_EQ(payload["type"], "choose");
    EXPECT_EQ(payload["order_id"], "10001");

    httplib::Client sender("127.0.0.1", sandbox.port());
    auto res = sender.Post("/push/send", httplib::Params{{"type", "ordercancel"}, {"title", "订单取消"}, {"content", "顾客取消了订单"},
                                                         {"order_id", "10002"}, {"clientid", id}});
    ASSERT_TRUE(res);
    // delivered counts the clients the payload went to, here the one stream.
    EXPECT_EQ(Json::parse(res->body)["delivered"], 1);
    payload = stream.nextPayload();
    // The stream carries exactly the four fields given, with the clientid dropped.
    EXPECT_EQ(payload, (Json{{"type", "ordercancel"}, {"title", "订单取消"}, {"content", "顾客取消了订单"}, {"order_id", "10002"}}));
    // A send that lacks its type and other fields is refused with 400.
    EXPECT_EQ(sender.Post("/push/send", httplib::Params{{"title", "x"}})->status, 400);
}

TEST(SandboxServer, PushesWaitForTheStreamAndUnknownClientsAreRefused) {
    InProcessSandbox sandbox;
    const std::string id = registerPushClient(sandbox.port());
    // The push is sent before any stream is open. It is held and delivered once the stream opens.
    sandbox.server().push({"dayBalance", "日结", "昨日收入已到账", ""}, id);
    StreamReader stream(sandbox.port(), id);
    EXPECT_EQ(stream.nextPayload()["type"], "dayBalance");

    // The status is 404 for an id that never registered.
    StreamReader stranger(sandbox.port(), "not-a-client");
    ASSERT_TRUE(stranger.waitEnded(std::chrono::milliseconds(5000)));
    EXPECT_EQ(stranger.status(), 404);
}

// The seed repeats the sandbox's orders, and its codes and tokens when asked, never its push
// client ids: an id that every run repeats lets another process take the app's pushes.
TEST(SandboxServer, PushClientIdsDifferBetweenSandboxesOfOneSeed) {
    // Both sandboxes use the same seed, 1.
    InProcessSandbox first(1), second(1);
    const std::string one = registerPushClient(first.port()), other = registerPushClient(second.port());
    ASSERT_EQ(one.size(), 32u);
    ASSERT_EQ(other.size(), 32u);
    EXPECT_NE(one, other);
}

// Neither an open stream nor an idle keep-alive connection holds the stop (a hang here is stopped
// by the test's time limit).
TEST(SandboxServer, StopEndsOpenStreamsAndIdleConnections) {
    auto sandbox = std::make_unique<InProcessSandbox>();
    SandboxClient idle(*sandbox);  // keeps its connection open after this request
    ASSERT_EQ(idle.code(SandboxClient::main("/Home/Index/course"), {}), 10000);
    const std::string id = registerPushClient(sandbox->port());
    StreamReader stream(sandbox->port(), id);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Waits until the server counts the stream as open, so that the stop below has a stream to
    // end.
    while (sandbox->server().openPushStreams() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(sandbox->server().openPushStreams(), 1u);
    // The idle keep-alive connection and the open stream are both still up when stop is called.
    sandbox->server().stop();
    EXPECT_FALSE(sandbox->server().running());
    EXPECT_TRUE(stream.waitEnded(std::chrono::milliseconds(5000)));
}

TEST(SandboxServer, BadDataIsRefusedAtStartWithTheFileNamed) {
    // The per-process directory name keeps parallel runs from sharing the copy, and the remove
    // clears any leftover from an earlier run.
    const auto dir = std::filesystem::temp_directory_path() / ("sandbox-data-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(sandbox::SandboxData::defaultDirectory(), dir, std::filesystem::copy_options::recursive);
    struct Case {
        const char* file;
        const char* content;
        const char* expected;
    } cases[] = {
        {"orders.json", "{\"merchants\": [", "orders.json: not valid JSON"},
        {"couriers.json", "[{\"user_id\": 1}]", "couriers.json: missing \"user_account\""},
        {"sandbox.json", "[]", "sandbox.json: missing \"version\""},
    };
    for (const auto& c : cases) {
        // Keeps the good file aside, so that each case breaks only its own file.
        std::filesystem::copy_file(sandbox::SandboxData::defaultDirectory() / c.file, dir / "saved.json",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(dir / c.file, std::ios::trunc) << c.content;
        sandbox::SandboxOptions options;
        options.dataDirectory = dir;
        options.logger = [](const std::string&) {};
        sandbox::SandboxServer server(options);
        EXPECT_FALSE(server.start());
        EXPECT_NE(server.error().find(c.expected), std::string::npos) << server.error();
        // Puts the good file back before the next case.
        std::filesystem::rename(dir / "saved.json", dir / c.file);
    }
    std::filesystem::remove_all(dir);
}

TEST(SandboxServer, ATakenPortIsReported) {
    InProcessSandbox first;
    sandbox::SandboxOptions options;
    // Asks for the port the first sandbox already holds.
    options.port = first.port();
    options.logger = [](const std::string&) {};
    sandbox::SandboxServer second(options);
    EXPECT_FALSE(second.start());
    EXPECT_NE(second.error().find(std::to_string(first.port())), std::string::npos);
}

// Merchants publish an order of their own accord every interval of the demo data (90 s), unless
// the owner asks for new orders only through spawnOrder(), as a scripted run does; turned off, they
// stay off over a state saved while they were on, whose next order is due.
TEST(SandboxServer, NewOrdersComeEveryIntervalUnlessTheyAreTurnedOff) {
    // One state file serves both runs. The first run saves to it on stop, and the second starts
    // from that saved state.
    const auto state = std::filesystem::temp_directory_path() / ("sandbox-orders-" + std::to_string(::getpid()));
    std::filesystem::remove(state);
    for (bool newOrders : {true, false}) {
        auto clock = std::make_shared<platform::VirtualClock>();
        std::mutex mutex;
        std::vector<std::string> log;
        sandbox::SandboxOptions options;
        options.clock = clock;
        options.seededSecrets = true;
        options.newOrders = newOrders;
        options.stateFile = state;
        options.logger = [&](const std::string& line) {
            std::lock_guard lock(mutex);
            log.push_back(line);
        };
        sandbox::SandboxServer server(std::move(options));
        ASSERT_TRUE(server.start()) << server.error();
        const auto published = [&] {
            std::lock_guard lock(mutex);
            return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("new order "); });
        };
        // At 89 s the 90 s interval has not yet passed, so nothing is published.
        clock->set(clock->now() + 89);
        server.tick();
        EXPECT_EQ(published(), 0);
        // At 91 s the interval has passed, so an order is published only when new orders are on.
        clock->set(clock->now() + 2);
        server.tick();
        EXPECT_EQ(published(), newOrders ? 1 : 0) << "new orders " << newOrders;
        // spawnOrder publishes in both runs, whether new orders are on or off.
        server.spawnOrder();
        EXPECT_EQ(published(), newOrders ? 2 : 1);
        // Past the next order the first run saved, which the second run's clock has not yet reached.
        clock->set(clock->now() + (newOrders ? 1000 : 2000));
        server.tick();
        server.tick();
        // The first run expects one more order from these ticks. The second, with new orders off,
        // expects none even though its restored state has an order due.
        EXPECT_EQ(published(), newOrders ? 3 : 1) << "new orders " << newOrders;
        server.stop();
    }
    std::filesystem::remove(state);
}

}  // namespace
}  // namespace sandbox_test
