#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

namespace platform {
class ProgressHUD;
}

// The completion of a request: exactly one of (error, reply) is present, except for an accepted
// reply whose body is empty or a single blank, which gives neither. Both pointers are valid only
// during the call.
using RequestCallback = std::function<void(const platform::HttpError* error, const platform::Json* reply)>;

// One request that passed the network check: shows the busy overlay with the hint, posts the form,
// reads the reply and reports it. Lives until its reply or failure has been handled.
class WKNetWorkConnection : public std::enable_shared_from_this<WKNetWorkConnection> {
public:
    // Returns whether the HTTP client accepted the request; when it did not, nothing is called back.
    bool sendPostWithUrl(const std::string& url, const platform::FormFields& parameters,
                         RequestCallback requestCallback, std::optional<std::string> hint);
    bool sendPostWithUrl(const std::string& url, const platform::FormFields& parameters,
                         RequestCallback requestCallback);

    // "正在登录" -> "登录失败": the hint without its first two characters.
    static std::string failureToastText(const std::string& hint);
    static constexpr double kFailureToastDelay = 1.0;

private:
    void finish(const platform::HttpResult& result);
    void hideOverlay();

    std::optional<std::string> hint_;
    RequestCallback callback_;
    std::shared_ptr<platform::ProgressHUD> overlay_;
};
