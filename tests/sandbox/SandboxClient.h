#pragma once
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/sandbox/lib/InProcessSandbox.h"

namespace sandbox_test {

using Json = nlohmann::json;

// Talks to an in-process sandbox over real HTTP on 127.0.0.1, form-encoded as the app does.
class SandboxClient {
public:
    explicit SandboxClient(sandbox::InProcessSandbox& sandbox) : SandboxClient(sandbox.port()) {}
    explicit SandboxClient(int port) : client_("127.0.0.1", port) {
        client_.set_read_timeout(5, 0);
        client_.set_tcp_nodelay(true);
    }

    httplib::Result raw(const std::string& path, const httplib::Params& fields) { return client_.Post(path.c_str(), fields); }

    // An API call: a 200 reply labelled text/html whose body is a JSON object with a code.
    Json api(const std::string& path, const httplib::Params& fields) {
        auto res = raw(path, fields);
        if (!res) {
            ADD_FAILURE() << path << ": no reply";
            return Json();
        }
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << path;
        Json json = Json::parse(res->body, nullptr, false);
        EXPECT_TRUE(json.is_object() && json.contains("code") && json.contains("msg") && json.contains("data"))
            << path << ": " << res->body;
        return json;
    }
    int code(const std::string& path, const httplib::Params& fields) { return api(path, fields).value("code", -1); }

    // Main-host paths are "/main/" + the app's format tail; order-host ones "/order/" + tail.
    static std::string main(const std::string& tail) { return "/main/" + tail; }
    static std::string order(const std::string& tail) { return "/order/" + tail; }

    Json loginByPassword(const std::string& phone, const std::string& password) {
        return api(main("/UserCenter/Index/loginpwd"),
                   {{"user_account", phone}, {"user_terminal", "0"}, {"user_password", password}, {"app_version", "2.3.1"}});
    }
    Json hall(const std::string& userId, const std::string& page = "0", const std::string& lat = "30.670000",
              const std::string& lng = "104.060000") {
        return api(order("/Home/ServerOrder/listOrderLobbyMaxThree"),
                   {{"page", page}, {"version", "2.3.1"}, {"user_id", userId}, {"latitude", lat}, {"longitude", lng}});
    }
    Json viewOrder(const std::string& orderId, const std::string& userId) {
        return api(order("/Home/ServerOrder/viewOrder"), {{"order_id", orderId}, {"user_id", userId}});
    }

private:
    httplib::Client client_;
};

// Runs `attack` on a thread of its own while this one asks for hall lists, at least five; the
// median time a list took, in milliseconds. `between` runs after every eighth list.
inline double medianHallListWhile(int port, const std::function<void()>& attack,
                                  const std::function<void()>& between = {}) {
    std::atomic<bool> done{false};
    std::thread attacker([&] {
        attack();
        done = true;
    });
    SandboxClient client(port);
    std::vector<double> took;
    while (!done || took.size() < 5) {
        const auto start = std::chrono::steady_clock::now();
        const Json hall = client.hall("1001");
        took.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        EXPECT_EQ(hall["code"], 10000);
        if (between && took.size() % 8 == 0) between();
    }
    attacker.join();
    std::nth_element(took.begin(), took.begin() + static_cast<std::ptrdiff_t>(took.size() / 2), took.end());
    return took[took.size() / 2];
}

// The row of `orderId` in a list reply, or null.
inline Json rowOf(const Json& reply, const std::string& orderId) {
    for (const Json& row : reply["data"]["lists"])
        if (row["order_id"] == orderId) return row;
    return Json();
}

}  // namespace sandbox_test
