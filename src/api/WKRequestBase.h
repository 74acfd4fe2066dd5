#pragma once
#include <optional>
#include <string>

#include "api/WKNetWorkConnection.h"

// The entry point of every API request: the network check, then one WKNetWorkConnection per request.
class WKRequestBase {
public:
    // False when the network is not reachable (the offline toast is shown, nothing is sent and the
    // callback is never called); otherwise whether the HTTP client accepted the request. A hint
    // ("正在登录") shows the busy overlay and, on failure, the toast "登录失败".
    static bool sendPostWithUrl(const std::string& url, const platform::FormFields& parameter,
                                RequestCallback requestCallback, std::optional<std::string> hint);
    static bool sendPostWithUrl(const std::string& url, const platform::FormFields& parameter,
                                RequestCallback requestCallback);

    // True when the network is reachable; otherwise shows "请检测您的网络连接" for 1.5 s.
    static bool checkNetworkState();

    static constexpr const char* kOfflineToast = "请检测您的网络连接";
    static constexpr double kOfflineToastDelay = 1.5;
};
