#pragma once
// Raw TCP conversations with a sandbox, for requests no HTTP client would send.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sandbox_test {

// A connected socket to 127.0.0.1:`port`, or -1.
inline int connectTo(int port) {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// What the server answered on one raw connection: `atOnce` in a single write, then `trickled` a
// byte every 50 ms for as long as the server keeps the connection open.
struct Conversation {
    std::vector<int> statuses;  // of every reply, in the order they came
    bool cutShort = false;      // closed before all of `trickled` was sent
    std::string heard;          // every byte the server sent
};

inline Conversation converse(int port, const std::string& atOnce, const std::string& trickled = "") {
    Conversation conversation;
    int sock = connectTo(port);
    if (sock < 0 || ::send(sock, atOnce.data(), atOnce.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(atOnce.size())) {
        ADD_FAILURE() << "cannot send";
        if (sock >= 0) ::close(sock);
        return conversation;
    }
    std::string& heard = conversation.heard;
    std::size_t sent = 0;
    bool closed = false;
    while (!closed) {
        pollfd fd{sock, POLLIN, 0};
        if (::poll(&fd, 1, sent < trickled.size() ? 50 : 10000) > 0) {
            char buffer[4096];
            const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
            if (n <= 0) closed = true;
            else heard.append(buffer, static_cast<std::size_t>(n));
        } else if (sent < trickled.size()) {
            ::send(sock, &trickled[sent++], 1, MSG_NOSIGNAL);
        } else {
            break;
        }
    }
    ::close(sock);
    EXPECT_TRUE(closed) << "the server left the connection open";
    conversation.cutShort = closed && sent < trickled.size();
    const std::regex statusLine("HTTP/1\\.1 (\\d{3}) ");
    for (std::sregex_iterator it(heard.begin(), heard.end(), statusLine), end; it != end; ++it)
        conversation.statuses.push_back(std::stoi((*it)[1]));
    return conversation;
}

}  // namespace sandbox_test
