/*
 * Runs one form POST for the request layer. sendPostWithUrl stores the hint and the callback,
 * shows the busy overlay when there is a hint, and hands the form to the HTTP client. Its
 * completion holds a strong reference to this object. finish then reads the reply as JSON, hides
 * the overlay, and decides from the reply's code whether to show the failure toast. It passes the
 * error or the parsed reply to the callback once.
 */
#include "api/WKNetWorkConnection.h"

#include "api/ReturnValueCode.h"
#include "platform/foundation/Text.h"
#include "platform/net/JsonReply.h"
#include "platform/kit/ProgressHUD.h"
#include "widgets/MessageHUD.h"

std::string WKNetWorkConnection::failureToastText(const std::string& hint) {
    return platform::substringFromIndex(hint, 2) + "失败";
}

bool WKNetWorkConnection::sendPostWithUrl(const std::string& url, const platform::FormFields& parameters,
                                          RequestCallback requestCallback, std::optional<std::string> hint) {
    auto client = platform::HttpClient::current();
    // Without a client, false is returned before any state is stored or any overlay is shown.
    if (!client) return false;
    hint_ = std::move(hint);
    callback_ = std::move(requestCallback);
    if (hint_) overlay_ = MessageHUD::showMessag(*hint_, nullptr);
    // The request keeps itself alive until its answer has been handled.
    auto self = shared_from_this();
    bool accepted = client->postForm(url, parameters, [self](const platform::HttpResult& result) { self->finish(result); });
    // A rejected request never reaches finish, so the overlay shown above is hidden here instead.
    if (!accepted) hideOverlay();
    return accepted;
}

bool WKNetWorkConnection::sendPostWithUrl(const std::string& url, const platform::FormFields& parameters,
                                          RequestCallback requestCallback) {
    return sendPostWithUrl(url, parameters, std::move(requestCallback), std::nullopt);
}

void WKNetWorkConnection::hideOverlay() {
    if (overlay_) overlay_->hide(true);
    overlay_.reset();
}

void WKNetWorkConnection::finish(const platform::HttpResult& result) {
    auto reading = platform::JsonReply::read(result);
    if (hint_) {
        hideOverlay();
        bool toast = true;
        if (!reading.failed()) {
            // A reading that is neither failed nor accepted leaves code null, and
            // hintStringForCode(nullptr) gives nullopt, so the toast shows.
            const platform::Json* code = reading.accepted() ? platform::lookup(reading.json, "code") : nullptr;
            auto message = ReturnValueCode::hintStringForCode(code);
            // The toast is skipped only when the message ends in "!": code 20011 gives a message
            // with "!" and no toast, while 20012, an unknown code or a missing code each toast.
            toast = !(message && platform::hasSuffix(*message, "!"));
        }
        if (toast) MessageHUD::showError(failureToastText(*hint_), kFailureToastDelay);
    }
    if (!callback_) return;
    // The callback may start the next request; this one is done before it runs.
    auto callback = std::move(callback_);
    if (reading.failed()) {
        callback(&reading.error, nullptr);
    } else if (reading.accepted()) {
        callback(nullptr, &reading.json);
    } else {
        callback(nullptr, nullptr);
    }
}
