/*
 * Records every request into parallel vectors indexed by request id: the `Request` itself, its
 * completion, and the run loop `start()` was called on. This lets the test answer requests later
 * in any order. Asynchronous answers go through `deliver`, which applies cancellation and
 * body-size limits before posting the completion to the recorded loop. Synchronous `send()` is
 * answered at once by the first responder that returns a result.
 */
#include "tests/support/ScriptedHttpClient.h"

#include <stdexcept>

#include "platform/foundation/Process.h"
#include "platform/net/FormEncoder.h"

namespace testing_support {

using platform::HttpResult;

std::optional<std::string> ScriptedHttpClient::Request::field(const std::string& name) const {
    // The first matching field wins when a name repeats.
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return std::nullopt;
}

ScriptedHttpClient::Request& ScriptedHttpClient::record(platform::HttpRequest request, bool synchronous) {
    Request r;
    // The id is the index into `requests_`, `completions_` and `loops_`. The returned reference is
    // only good until the next request is recorded.
    r.id = requests_.size();
    r.url = request.url;
    r.method = request.method;
    r.body = request.body;
    // Fields are decoded only for form-encoded bodies; any other content type leaves them empty.
    if (platform::mediaTypeOf(request.header("Content-Type")) == platform::FormEncoder::kContentType)
        r.fields = platform::FormEncoder::decode(request.body);
    r.synchronous = synchronous;
    r.request = std::move(request);
    requests_.push_back(std::move(r));
    // Synchronous requests get an empty completion and a null loop, which keeps the three vectors
    // aligned.
    completions_.emplace_back();
    loops_.push_back(nullptr);
    return requests_.back();
}

bool ScriptedHttpClient::start(platform::HttpRequest request, Completion completion) {
    // A refused start records nothing, so ids stay dense.
    if (!accepting_) return false;
    auto& r = record(std::move(request), false);
    completions_[r.id] = std::move(completion);
    // The loop is taken at start time, so the completion runs on the starter's loop, whatever loop
    // is current at delivery.
    loops_[r.id] = &platform::Process::current().runLoop();
    return true;
}

HttpResult ScriptedHttpClient::send(platform::HttpRequest request) {
    auto& r = record(std::move(request), true);
    // Marked answered up front, so `pending` and `findPending` never list it and a later `deliver`
    // on it throws.
    r.answered = true;
    // Responders are tried in the order they were added.
    for (const auto& responder : responders_)
        if (auto result = responder(r)) return *result;
    HttpResult none;
    none.error = {platform::HttpErrorCode::NotConnectedToInternet, "no responder for " + r.url};
    return none;
}

const ScriptedHttpClient::Request& ScriptedHttpClient::request(std::size_t id) const {
    if (id >= requests_.size()) throw std::out_of_range("ScriptedHttpClient: no request " + std::to_string(id));
    return requests_[id];
}

const ScriptedHttpClient::Request& ScriptedHttpClient::last() const {
    if (requests_.empty()) throw std::out_of_range("ScriptedHttpClient: no request was made");
    return requests_.back();
}

std::vector<std::size_t> ScriptedHttpClient::pending() const {
    std::vector<std::size_t> ids;
    for (const auto& r : requests_)
        if (!r.answered && !r.cancelled()) ids.push_back(r.id);
    return ids;
}

std::optional<std::size_t> ScriptedHttpClient::findPending(const std::string& urlPart) const {
    for (const auto& r : requests_)
        if (!r.answered && !r.cancelled() && r.url.find(urlPart) != std::string::npos) return r.id;
    return std::nullopt;
}

HttpResult ScriptedHttpClient::makeResult(int status, std::string contentType, std::string body) {
    HttpResult result;
    result.status = status;
    result.mediaType = platform::mediaTypeOf(contentType);
    result.contentType = std::move(contentType);
    result.body = std::move(body);
    return result;
}

void ScriptedHttpClient::deliver(std::size_t id, HttpResult result) {
    if (id >= requests_.size()) throw std::out_of_range("ScriptedHttpClient: no request " + std::to_string(id));
    auto& r = requests_[id];
    // Each id is answered once; a second answer throws before anything is posted.
    if (r.answered) throw std::logic_error("ScriptedHttpClient: request " + std::to_string(id) + " was answered already");
    r.answered = true;
    const auto& allowance = r.request.allowance;
    // Cancellation beats any result, so even a `fail()` with another code arrives as Cancelled.
    if (r.cancelled()) {
        result = {};
        result.error = {platform::HttpErrorCode::Cancelled, "cancelled"};
    } else if (result.answered() &&
               (result.body.size() > r.request.maxBodyBytes || (allowance && !allowance->take(result.body.size())))) {
        result = {};
        result.error = {platform::HttpErrorCode::DataLengthExceedsMaximum, "refused: the answer is too long"};
    }
    // The completion is moved out of its slot so it cannot run twice. A synchronous slot is empty
    // and posts nothing. The result arrives only when that loop runs.
    auto completion = std::move(completions_[id]);
    if (completion) loops_[id]->post([completion = std::move(completion), result = std::move(result)] { completion(result); });
}

void ScriptedHttpClient::reply(std::size_t id, int status, std::string contentType, std::string body) {
    deliver(id, makeResult(status, std::move(contentType), std::move(body)));
}

void ScriptedHttpClient::replyJson(std::size_t id, const platform::Json& json, int status, std::string contentType) {
    reply(id, status, std::move(contentType), json.dump());
}

void ScriptedHttpClient::fail(std::size_t id, platform::HttpErrorCode code, std::string message) {
    HttpResult result;
    result.error = {code, std::move(message)};
    deliver(id, std::move(result));
}

// The URL must match exactly, and the same result is returned for each matching call.
void ScriptedHttpClient::respondTo(const std::string& url, HttpResult result) {
    addResponder([url, result](const Request& r) -> std::optional<HttpResult> {
        if (r.url == url) return result;
        return std::nullopt;
    });
}

}  // namespace testing_support
