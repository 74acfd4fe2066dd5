/*
 * Each request goes to the wrapped client while the switch is on; while off, start posts the
 * offline error to the main loop and reports success, and send returns that error at once, so the
 * wrapped client never sees the request.
 */
#include "host/desktop/NetworkSwitch.h"

#include "platform/foundation/Process.h"

platform::HttpResult NetworkSwitch::offline() {
    platform::HttpResult result;
    result.error = {platform::HttpErrorCode::NotConnectedToInternet, "The Internet connection appears to be offline."};
    return result;
}

bool NetworkSwitch::start(platform::HttpRequest request, Completion completion) {
    if (on_) return inner_->start(std::move(request), std::move(completion));
    // Like a real failure, the answer comes on a later turn of the loop.
    platform::mainLoop().post([completion = std::move(completion)] {
        if (completion) completion(offline());
    });
    return true;
}

platform::HttpResult NetworkSwitch::send(platform::HttpRequest request) {
    return on_ ? inner_->send(std::move(request)) : offline();
}
