#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

namespace platform {
class RunLoop;
}

namespace testing_support {

// An in-process HttpClient for app tests. Every request is recorded (URL, form fields sorted by
// name, raw body); the test answers any of them, in any order, with a status, content type and
// body, or fails it. Completions go through the run loop like real ones: run the loop (advance(0)
// or runPending()) to deliver them. Synchronous requests are answered at once by the responders the
// test registered before the call. Single-threaded: use it on the test's thread.
//
//   auto http = std::make_shared<ScriptedHttpClient>();
//   app.process().set<platform::HttpClient>(http);
//   ... the app posts ...
//   auto& r = http->last();                    // r.url, r.field("user_id"), r.body
//   http->replyJson(r.id, {{"code", 20011}});  // "text/html; charset=utf-8", 200
//   app.advance(0);                            // the completion runs
class ScriptedHttpClient final : public platform::HttpClient {
public:
    struct Request {
        std::size_t id = 0;
        platform::HttpRequest request;
        std::string url;
        std::string method;
        std::string body;
        std::vector<std::pair<std::string, std::string>> fields;  // form fields as sent (sorted by name)
        bool synchronous = false;
        bool answered = false;

        // Its allowance was closed: the real client would have ended it.
        bool cancelled() const { return request.allowance && request.allowance->closed(); }

        // The value of a form field; none when the body did not carry it.
        std::optional<std::string> field(const std::string& name) const;
        bool hasField(const std::string& name) const { return field(name).has_value(); }
    };

    using Responder = std::function<std::optional<platform::HttpResult>(const Request&)>;

    bool start(platform::HttpRequest request, Completion completion) override;
    platform::HttpResult send(platform::HttpRequest request) override;

    // ---- what was asked
    const std::vector<Request>& requests() const { return requests_; }
    const Request& request(std::size_t id) const;
    // The newest request; throws when there is none.
    const Request& last() const;
    // Ids of asynchronous requests not answered (nor cancelled) yet, oldest first.
    std::vector<std::size_t> pending() const;
    // The oldest unanswered request whose URL contains `urlPart`.
    std::optional<std::size_t> findPending(const std::string& urlPart) const;
    std::size_t count() const { return requests_.size(); }

    // ---- answers (each request once; answering twice throws), taken as the real client takes
    // them: a body longer than the request's maxBodyBytes, or than its allowance gives, fails it
    // (DataLengthExceedsMaximum), and a cancelled request ends as Cancelled whatever the answer
    void reply(std::size_t id, int status, std::string contentType, std::string body);
    // A JSON reply as the platform's API labels it: "text/html; charset=utf-8".
    void replyJson(std::size_t id, const platform::Json& json, int status = 200,
                   std::string contentType = "text/html; charset=utf-8");
    void fail(std::size_t id, platform::HttpErrorCode code = platform::HttpErrorCode::NotConnectedToInternet,
              std::string message = "The network connection was lost.");
    void replyLast(int status, std::string contentType, std::string body) { reply(last().id, status, std::move(contentType), std::move(body)); }
    void replyLastJson(const platform::Json& json) { replyJson(last().id, json); }

    // ---- synchronous requests: the first responder that answers wins; with none, a transport
    // failure (so a forgotten responder reads as "no network", never as a hang).
    void addResponder(Responder responder) { responders_.push_back(std::move(responder)); }
    void respondTo(const std::string& url, platform::HttpResult result);
    void clearResponders() { responders_.clear(); }

    // When false, start() refuses (returns false) and records nothing.
    void setAccepting(bool accepting) { accepting_ = accepting; }

    static platform::HttpResult makeResult(int status, std::string contentType, std::string body);

private:
    Request& record(platform::HttpRequest request, bool synchronous);
    void deliver(std::size_t id, platform::HttpResult result);

    std::vector<Request> requests_;
    std::vector<Completion> completions_;
    std::vector<platform::RunLoop*> loops_;
    std::vector<Responder> responders_;
    bool accepting_ = true;
};

}  // namespace testing_support
