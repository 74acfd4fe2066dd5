/*
 * Checks reachability before every POST, then gives each request its own WKNetWorkConnection,
 * which keeps itself alive until its completion.
 */
#include "api/WKRequestBase.h"

#include "platform/net/Reachability.h"
#include "widgets/MessageHUD.h"

bool WKRequestBase::checkNetworkState() {
    auto monitor = platform::Reachability::reachabilityForInternetConnection();
    // Without a monitor there is nothing that could say the network is down.
    if (!monitor || monitor->currentReachabilityStatus() != platform::NetworkStatus::NotReachable) return true;
    MessageHUD::showError(kOfflineToast, nullptr, kOfflineToastDelay);
    return false;
}

bool WKRequestBase::sendPostWithUrl(const std::string& url, const platform::FormFields& parameter,
                                    RequestCallback requestCallback, std::optional<std::string> hint) {
    if (!checkNetworkState()) return false;
    // make_shared is required: the connection calls shared_from_this, which works only on an
    // object already owned by a shared_ptr. This local reference drops at return, and the client's
    // completion holds the other.
    auto connection = std::make_shared<WKNetWorkConnection>();
    return connection->sendPostWithUrl(url, parameter, std::move(requestCallback), std::move(hint));
}

bool WKRequestBase::sendPostWithUrl(const std::string& url, const platform::FormFields& parameter,
                                    RequestCallback requestCallback) {
    return sendPostWithUrl(url, parameter, std::move(requestCallback), std::nullopt);
}
